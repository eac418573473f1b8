#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/battle/AttributeFactory.h"
#include "game/battle/CharacterFactory.h"
#include "game/enemies/EnemyView.h"
#include "game/enemies/TroopCatalogue.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/NodePool.h"
#include "support/BattleFixture.h"

// The battle scene with every troop type's template loaded, a way to put any troop on the field
// with chosen hit points, and ears on the wall, the deaths and the hit sound.
class TroopFixture : public BattleFixture {
protected:
    using EnemyPtr = std::shared_ptr<BaseEnemy>;

    // Every troop type that marches, in the troop catalogue's order.
    static std::vector<CharactorType> MarchingTroops() {
        std::vector<CharactorType> types;
        for (const TroopDescription* troop : TroopCatalogue::All())
            if (troop->classes) types.push_back(troop->type);
        return types;
    }

    void SetUp() override {
        BattleFixture::SetUp();
        TheAgent().InitPlayer();  // the wall stands at 5000
        for (CharactorType type : MarchingTroops()) {
            std::string key(NameOf(type));
            ResMgr::Instance().GetNodeAsyc(key,
                                           [key](const ResMgr::TemplatePtr& t) { EXPECT_TRUE(t) << key; });
        }
        for (const std::string& key : {BattleKeys::Template_Boom, BattleKeys::Template_QiaoGu})
            ResMgr::Instance().GetNodeAsyc(key,
                                           [key](const ResMgr::TemplatePtr& t) { EXPECT_TRUE(t) << key; });
        // The hit sound, cached so that it plays in the frame it is asked for.
        Need(AudioMgr::Instance(), "AudioMgr").PlaySfx(Define::Audio_hit);
        eng::AssetSystem::Instance().CompleteAll();
        StopSounds();
        MsgEventSystem::AddListener(BattleKeys::Event_OnEnemyDoAttack, this, "strikes", [this](float damage) {
            strikes.push_back({damage, eng::Time::time});
        });
        MsgEventSystem::AddListener(BattleKeys::Event_EnemyDeath, this, "deaths",
                                    [this](int n) { deaths += n; });
        eng::Log::TakeRecent();
    }

    // A troop of `type` set up in the construction's order, with `hp` hit points (and as much on
    // its bar), attack `att` and otherwise its own statistics, standing at `pos` (enemy root units).
    EnemyPtr Troop(CharactorType type, eng::Vec3 pos, float hp = 1000, float att = 20) {
        std::string key(NameOf(type));
        EnemyPtr enemy = CharacterFactory().CreatCharacter(type);
        std::shared_ptr<EnemyAttribute> attri = AttributeFactory().CreatCharacter(type, 1);
        if (!enemy || !attri) throw std::runtime_error("no troop class for " + key);
        attri->SetHp(hp);
        attri->currHp = hp;
        attri->Att = att;
        eng::Node& node =
            Need(NodePool::Instance()->CreateObject(key, ResMgr::Instance().AllNodeDic[key], EnemyRoot()),
                 "a body");
        node.SetLocalPosition(pos);
        node.SetAsFirstSibling();
        enemy->Init(attri, &node, Logic()->targetLine.get(), &TheAgent());
        if (auto* view = node.GetComponent<EnemyView>()) view->Init(hp);
        enemy->Reister();
        enemy->onReset();
        Mgr().AddEnemy(enemy);
        return enemy;
    }

    // Effect channels playing now.
    int SoundsPlaying() {
        eng::AssetSystem::Instance().CompleteAll();
        int n = 0;
        AudioMgr& audio = Need(AudioMgr::Instance(), "AudioMgr");
        for (auto* c : {&audio.sfx_A, &audio.sfx_B, &audio.sfx_C, &audio.sfx_D})
            if (c->get() && c->get()->IsPlaying()) ++n;
        return n;
    }
    void StopSounds() {
        AudioMgr& audio = Need(AudioMgr::Instance(), "AudioMgr");
        for (auto* c : {&audio.sfx_A, &audio.sfx_B, &audio.sfx_C, &audio.sfx_D})
            if (c->get()) c->get()->Stop();
    }

    static EnemyView* BarOf(const EnemyPtr& e) {
        return e->Self() ? e->Self()->GetComponent<EnemyView>() : nullptr;
    }

    struct Strike {
        float damage;
        double time;
    };
    std::vector<Strike> strikes;
    int deaths = 0;
};
