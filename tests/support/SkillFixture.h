#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/data/BattleKeys.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/NodePool.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillFactory.h"
#include "game/skills/SkillKeys.h"
#include "game/skills/SkillMgr.h"
#include "support/BattleFixture.h"

// Everything the skills send, in the order it was sent.
class SkillEventLog : public eng::Object {
public:
    struct HitEvent {
        SkillType element;
        eng::NodeRef node;
        float damage;
        uint64_t frame;
    };

    SkillEventLog() {
        for (SkillType type : kAllSkillTypes)
            MsgEventSystem::AddListener(BattleKeys::Event_Hit(type), this, "OnHit",
                                        [this, type](const eng::NodeRef& n, float d) {
                                            hits.push_back({type, n, d, eng::Time::frameCount});
                                        });
        MsgEventSystem::AddListener(SkillKeys::Event_SkillItemCD, this, "OnCD",
                                    [this](SkillType t) { Note("SkillItemCD " + std::string(NameOf(t))); });
        MsgEventSystem::AddListener(SkillKeys::Event_BulletCount, this, "OnCount",
                                    [this](int n) { Note("BulletCount " + std::to_string(n)); });
        MsgEventSystem::AddListener(SkillKeys::Event_AutoAttackUI, this, "OnMode", [this](bool on) {
            Note(std::string("AutoAttackUI ") + (on ? "true" : "false"));
        });
        MsgEventSystem::AddListener(SkillKeys::Event_PlayAttackAnimation, this, "OnAnim",
                                    [this](const std::string& a) { Note("PlayAttackAnimation " + a); });
        MsgEventSystem::AddListener(SkillKeys::Event_AddNewSkill, this, "OnNew", [this](const SkillData& d) {
            Note("AddNewSkill " + std::to_string(d.type));
        });
        MsgEventSystem::AddListener(SkillKeys::Event_AddSkill, this, "OnAdd", [this](const SkillData& d) {
            Note("AddSkill " + std::to_string(d.type));
        });
    }
    ~SkillEventLog() {
        for (SkillType type : kAllSkillTypes)
            MsgEventSystem::RemoveListener(BattleKeys::Event_Hit(type), this, "OnHit");
        for (const char* name : {"OnCD", "OnCount", "OnMode", "OnAnim", "OnNew", "OnAdd"})
            for (std::string_view key : std::initializer_list<std::string_view>{
                     SkillKeys::Event_SkillItemCD, SkillKeys::Event_BulletCount,
                     SkillKeys::Event_AutoAttackUI, SkillKeys::Event_PlayAttackAnimation,
                     SkillKeys::Event_AddNewSkill, SkillKeys::Event_AddSkill})
                MsgEventSystem::RemoveListener(key, this, name);
    }
    SkillEventLog(const SkillEventLog&) = delete;
    SkillEventLog& operator=(const SkillEventLog&) = delete;

    // The events other than hits since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    std::vector<HitEvent> TakeHits() {
        std::vector<HitEvent> out;
        out.swap(hits);
        return out;
    }

private:
    void Note(std::string e) { events.push_back(std::move(e)); }

    std::vector<std::string> events;
    std::vector<HitEvent> hits;
};

// The small battle scene with every skill template loaded, the battle controller's own frame step
// held back (the battle state is OpenUI) so that a test drives the skills itself, and a log of
// what the skills send.
class SkillFixture : public BattleFixture {
protected:
    using EnemyPtr = std::shared_ptr<BaseEnemy>;

    void SetUp() override {
        BattleFixture::SetUp();
        std::vector<std::string> keys = {"bullet", "click", "hit", "hsqj"};
        for (const char* element : {"lei", "feng", "tu", "bing", "huo"})
            for (int level = 1; level <= 5; ++level)
                keys.push_back(element + std::to_string(level));
        for (const std::string& key : keys)
            ResMgr::Instance().GetNodeAsyc(key,
                                           [key](const ResMgr::TemplatePtr& t) { EXPECT_TRUE(t) << key; });
        eng::AssetSystem::Instance().CompleteAll();
        DataSave::_state = GameState::OpenUI;
        log = std::make_unique<SkillEventLog>();
        eng::Log::TakeRecent();
    }
    void TearDown() override {
        log.reset();
        eng::Time::timeScale = 1;
        BattleFixture::TearDown();
    }

    eng::Node* ArrowRoot() { return &Need(Logic()->arrowRoot.get(), "arrowRoot"); }

    // Frames in which the skills take their step as in a running battle, while the enemies stand
    // where the test put them.
    void RunSkills(float seconds) {
        double end = eng::Time::time + seconds - 1e-6;
        while (eng::Time::time < end) {
            Frames(1);
            SkillMgr::Instance().OnUpdate();
        }
    }
    void RunSkillFrames(int n) {
        for (int i = 0; i < n; ++i) {
            Frames(1);
            SkillMgr::Instance().OnUpdate();
        }
    }

    // A skill of the type as an unlock card gives it, registered with the manager.
    template <class T = ISkill>
    std::shared_ptr<T> Grant(SkillType type) {
        SkillMgr::Instance().UpdateSkill(type, UpgradeType::GetSkill);
        auto skill = std::dynamic_pointer_cast<T>(SkillMgr::Instance().GetSkill(type));
        EXPECT_TRUE(skill) << NameOf(type);
        return skill;
    }
    // A foot soldier that stays where it is put (it walks only in the controller's step).
    EnemyPtr Place(eng::Vec3 pos) { return Spawn(pos, 2); }

    // Active clones of a template under `parent`.
    static std::vector<eng::Node*> Shown(eng::Node* parent, const std::string& name) {
        std::vector<eng::Node*> out;
        for (const auto& child : parent->Children())
            if (child->ActiveSelf() && child->Name() == name + "(Clone)") out.push_back(child.get());
        return out;
    }

    // The effect clips playing now.
    std::vector<std::string> Sounds() {
        eng::AssetSystem::Instance().CompleteAll();
        std::vector<std::string> out;
        AudioMgr& audio = Need(AudioMgr::Instance(), "AudioMgr");
        for (auto* c : {&audio.sfx_A, &audio.sfx_B, &audio.sfx_C, &audio.sfx_D})
            if (c->get() && c->get()->IsPlaying() && c->get()->clip) out.push_back(c->get()->clip->key);
        return out;
    }
    void StopSounds() {
        AudioMgr& audio = Need(AudioMgr::Instance(), "AudioMgr");
        for (auto* c : {&audio.sfx_A, &audio.sfx_B, &audio.sfx_C, &audio.sfx_D})
            if (c->get()) c->get()->Stop();
    }
    static bool Has(const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }

    std::unique_ptr<SkillEventLog> log;
};
