#pragma once
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/GameTypes.h"
#include "game/data/SkillData.h"

// One skill's icon on the battle panel: its picture, the radial sweep of its cooldown (paused
// while a panel has the battle paused), the basic attack's bullets left and the weather's effect
// on the skill.
class SkillItem : public eng::Component {
public:
    ENG_COMPONENT(SkillItem)

    eng::Ref<eng::Image> icon;
    eng::Ref<eng::Image> mask;  // its fill is the part of the cooldown still to run
    eng::Ref<eng::Label> count;
    eng::Ref<eng::Label> percent;

    float cd = 5;  // seconds of one sweep, set by Init
    bool isColding = false;
    SkillType type = SkillType::PuGong;

    // Shows the skill: its icon, its sweep time (the basic attack's from the shop upgrade, an
    // element's as it is now), the magazine for the basic attack, the weather's modifier; listens
    // for the cooldowns (and the bullets) from now on.
    void Init(const SkillData& data);
    // The weather's modifier of this skill ("+20%", "-20%", "Max"); left as it is where the weather
    // does not touch the skill.
    void SetPercentText(WeatherState w);
    // "SkillItemCD": starts the sweep when it is this icon's skill and no sweep runs.
    void SetColding(SkillType t);
    // "BulletCount": nothing shown for an empty magazine.
    void SetBulletCount(int n);
    // Empties the sweep and stops listening; also run when the icon is destroyed.
    void OnRest();

    void Update() override;
    void OnDestroy() override { OnRest(); }
    void Read(eng::FieldReader& r) override;

private:
    void ShowFullMagazine();
};
