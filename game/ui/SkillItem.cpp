/*
 * Drives one skill's icon on the battle screen: its picture, its cooldown sweep, the weather's
 * effect on it and, for PuGong, the bullet count. Init sets the type and cooldown time and
 * subscribes to the events. A cooldown event then starts the sweep through SetColding, Update runs
 * it down frame by frame, and OnRest unsubscribes. The mask's fill amount is itself the record of
 * the time left, from 1 down to 0.
 */
#include "game/ui/SkillItem.h"

#include <string>

#include "engine/scene/FieldReader.h"
#include "engine/time/Time.h"
#include "game/battle/BattleMode.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/BaseAttData.h"
#include "game/data/DataSave.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/ResMgr.h"
#include "game/skills/SkillKeys.h"
#include "game/ui/BattleScreenKeys.h"

namespace {

// What the weather does to each element, as its icon says it; "" where it does nothing.
const char* WeatherModifier(SkillType skill, WeatherState w) {
    switch (skill) {
        case SkillType::Lei:
            return w == WeatherState::Sun ? "-20%" : w == WeatherState::Rain ? "+20%" : "";
        case SkillType::Feng:
            return w == WeatherState::Wind ? "Max" : "";
        case SkillType::Tu:
            return w == WeatherState::Fog ? "+20%" : "";
        case SkillType::Bing:
            return w == WeatherState::Snow ? "+20%" : "";
        case SkillType::Huo:
            return w == WeatherState::Sun ? "+20%" : w == WeatherState::Rain ? "-20%" : "";
        case SkillType::PuGong:
            return "";
    }
    return "";
}

}  // namespace

void SkillItem::Init(const SkillData& data) {
    if (mask) mask->SetFillAmount(0);
    eng::Ref<eng::Image> target = icon;
    ResMgr::Instance().GetSpriteAsyc(
        data.iconName,
        [target](const ResMgr::SpritePtr& sprite) {
            if (eng::Image* image = target.get(); image && sprite) image->SetSprite(sprite.get());
        },
        BattleScreenKeys::Atlas_Ui);
    // A type number that matches no skill falls back to PuGong. This is settled before the
    // listeners are added, because the type decides which events the icon needs.
    type = SkillTypeFromInt(data.type).value_or(SkillType::PuGong);

    // Init may run again on the same icon: never listen twice.
    MsgEventSystem::RemoveListener(SkillKeys::Event_BulletCount, this,
                                   MSG_HANDLER(SkillItem::SetBulletCount));
    MsgEventSystem::RemoveListener(SkillKeys::Event_SkillItemCD, this, MSG_HANDLER(SkillItem::SetColding));
    if (type == SkillType::PuGong) {
        // The basic attack takes its cooldown from the upgrade record of the current mode, and
        // from the skill's own data only when there is no such record.
        const BaseAttData* cool = BattleMode::BaseAtt(UpgradeType::CoolDown);
        cd = cool ? cool->_value : data.cooldown;
        ShowFullMagazine();
        MsgEventSystem::AddListener(SkillKeys::Event_BulletCount, this,
                                    MSG_HANDLER(SkillItem::SetBulletCount));
    } else {
        cd = data.cooldown;  // the sweep keeps this time even when the cooldown is upgraded later
    }
    MsgEventSystem::AddListener(SkillKeys::Event_SkillItemCD, this, MSG_HANDLER(SkillItem::SetColding));
    SetPercentText(WeatherMgr::Instance().GetCurrentWeather());
}

void SkillItem::SetPercentText(WeatherState w) {
    std::string text = WeatherModifier(type, w);
    if (!text.empty() && percent) percent->SetText(text);
}

void SkillItem::SetColding(SkillType t) {
    // The event names a skill type, so an icon ignores those of other types. One that arrives
    // during a sweep is ignored too, so the sweep does not jump back to full.
    if (t != type || isColding) return;
    isColding = true;
    if (mask) mask->SetFillAmount(1);
}

void SkillItem::SetBulletCount(int n) {
    // Zero is shown as a blank, not as "0".
    if (count) count->SetText(n == 0 ? std::string() : std::to_string(n));
}

void SkillItem::OnRest() {
    if (mask) mask->SetFillAmount(0);
    MsgEventSystem::RemoveListener(SkillKeys::Event_SkillItemCD, this, MSG_HANDLER(SkillItem::SetColding));
    // Mirrors Init: only a PuGong icon listened for the bullet count.
    if (type == SkillType::PuGong)
        MsgEventSystem::RemoveListener(SkillKeys::Event_BulletCount, this,
                                       MSG_HANDLER(SkillItem::SetBulletCount));
}

void SkillItem::Update() {
    // The sweep stands still while the game is in the OpenUI state and continues from the same
    // fill afterwards.
    if (!isColding || DataSave::_state == GameState::OpenUI) return;
    eng::Image* sweep = mask.get();
    // Takes off this frame's share of the cooldown: with cd 2 and a frame of 0.5 seconds the fill
    // goes 1, 0.75, 0.5, 0.25, 0. A cd of zero or less takes off the whole 1, which also avoids
    // the division, so the sweep ends on its first update; without a mask it ends there as well.
    float fill = (sweep ? sweep->FillAmount() : 0) - (cd > 0 ? eng::Time::dt / cd : 1);
    if (fill > 0) {
        if (sweep) sweep->SetFillAmount(fill);
        return;
    }
    if (sweep) sweep->SetFillAmount(0);
    isColding = false;
    // The end of the basic attack's cooldown is also the reload, so the count goes back to the
    // full magazine.
    if (type == SkillType::PuGong) ShowFullMagazine();
}

void SkillItem::ShowFullMagazine() {
    if (count) count->SetText(std::to_string(DataSave::bulletCount));
}

void SkillItem::Read(eng::FieldReader& r) {
    r.ComponentRef("icon", icon);
    r.ComponentRef("mask", mask);
    r.ComponentRef("count", count);
    r.ComponentRef("percent", percent);
    r.Read("cd", cd);
}
