#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/data/ConfigTableReader.h"
#include "game/enemies/Hypaspist.h"
#include "game/skills/SkillMgr.h"
#include "support/TroopFixture.h"

// A level holding one enemy of every troop type, played from the spawn to the settlement: each
// marches to its own place, the shooters shoot, the bomber blows up on the wall, the drummer beats
// and the leader strikes at its beat, until the survivors fall and the level is won.
class EveryTroopScenarioTest : public TroopFixture {
protected:
    void SetUp() override {
        TroopFixture::SetUp();
        // The test's own tables: a weak row, so the wall outlasts the whole march, and level 1
        // with one enemy of each troop type.
        const std::string enemies = R"([{"id": 1, "att": 2, "hp": 100}])";
        const std::string waves = R"([
          {"id": 1, "count": 1, "type": 1, "level": 1}, {"id": 1, "count": 1, "type": 3, "level": 1},
          {"id": 1, "count": 1, "type": 5, "level": 1}, {"id": 1, "count": 1, "type": 7, "level": 1},
          {"id": 1, "count": 1, "type": 2, "level": 1}, {"id": 1, "count": 1, "type": 4, "level": 1},
          {"id": 1, "count": 1, "type": 6, "level": 1}, {"id": 1, "count": 1, "type": 10, "level": 1}
        ])";
        Write("config/enemyInfo.json", enemies);
        Write("config/waveInfo.json", waves);
        DataMgr& data = DataMgr::Instance();
        ASSERT_TRUE(ConfigTableReader::ReadEnemyTable(enemies, "enemyInfo", data.enemyDatas).parsed);
        ASSERT_TRUE(ConfigTableReader::ReadWaveTable(waves, "waveInfo", data.waveDatas).parsed);
        ASSERT_EQ(data.GetAssigWaveCount(1), 8);
    }
    UIManager& Ui() { return Need(UIManager::Instance()); }
    // The live enemy of the troop type, or null.
    EnemyPtr Find(CharactorType type) {
        for (const EnemyPtr& e : Mgr().GetList())
            if (e->Self() && e->Self()->Name() == std::string(NameOf(type)) + "(Clone)") return e;
        return nullptr;
    }
};

TEST_F(EveryTroopScenarioTest, EveryTroopTypeMarchesToItsOwnPlaceFightsItsOwnWayAndTheLevelIsWon) {
    // The battle's start without the player's skills, so that nothing but the test strikes the
    // troops, and no upgrade card comes in between.
    DataSave::CurrenWave = 1;
    DataSave::_state = GameState::Battle;
    TheAgent().InitEnemy();
    TheAgent().InitPlayer();
    TheAgent().exp = -100;
    float wall = TheAgent().currHp;
    std::set<std::string> seen;
    std::map<float, int> strikesByDamage;
    int heals = 0;
    MsgEventSystem::AddListener(Define::Event_DoZhiLiao, this, "heals",
                                [&heals](const eng::NodeRef&, float) { ++heals; });
    strikes.clear();
    for (int second = 0; second < 60; ++second) {
        Seconds(1);
        for (const EnemyPtr& e : Mgr().GetList())
            seen.insert(Need(e->Self()).Name());
    }
    for (const Strike& s : strikes)
        ++strikesByDamage[s.damage];
    EXPECT_EQ(seen.size(), 8u) << "every troop type came onto the field";

    // Where each stands now: the shooters far off, the drummer close, the rest at the wall.
    struct Place {
        CharactorType type;
        float y;
    };
    const Place places[] = {{CharactorType::Infantry, 377}, {CharactorType::Hypaspist, 377},
                            {CharactorType::Archers, 1077}, {CharactorType::Ballista, 1177},
                            {CharactorType::Cavalry, 377},  {CharactorType::Drumming, 477},
                            {CharactorType::Leader, 377}};
    for (const Place& p : places) {
        SCOPED_TRACE(std::string(NameOf(p.type)));
        EnemyPtr e = Find(p.type);
        ASSERT_TRUE(e);
        EXPECT_NEAR(e->LocalPos().y, p.y, 1.5f);
        if (p.type != CharactorType::Drumming) {
            EXPECT_EQ(e->GetAnimationType(), AnimationType::Attack);
        }
    }
    EXPECT_FALSE(Find(CharactorType::Artillery)) << "the bomber blew itself up";
    EXPECT_EQ(TheAgent().killCount, 1);
    // The wall took: the bomber's 30 once, the shooters' arrows (10 and 20), the leader's 20, the
    // horseman's 2.4, the foot soldiers' 2 and the shield bearer's 0.6.
    EXPECT_EQ(strikesByDamage[30], 1);
    EXPECT_GT(strikesByDamage[10], 10);
    EXPECT_GT(strikesByDamage[20], 10);
    EXPECT_GT(heals, 10) << "the drummer beat its drum";
    EXPECT_LT(TheAgent().currHp, wall);
    EXPECT_GT(TheAgent().currHp, 0);
    EXPECT_EQ(DataSave::_state, GameState::Battle);
    // The battle's record of who hurt the wall adds up to what it lost, each troop under its class.
    const std::map<std::string, float>& byTroop = TheAgent().wallDamage;
    float recorded = 0;
    for (const auto& [troop, damage] : byTroop)
        recorded += damage;
    EXPECT_NEAR(recorded, wall - TheAgent().currHp, 0.01f);
    EXPECT_FLOAT_EQ(byTroop.at("Artillery"), 30);
    EXPECT_FLOAT_EQ(byTroop.at("Archers"), 10 * static_cast<float>(strikesByDamage[10]));
    EXPECT_FLOAT_EQ(byTroop.at("Ballista") + byTroop.at("Leader"),
                    20 * static_cast<float>(strikesByDamage[20]));
    for (const char* striker : {"Ballista", "Infantry", "Hypaspist", "Cavalry", "Leader"})
        EXPECT_GT(byTroop.count(striker) ? byTroop.at(striker) : 0, 0) << striker;
    EXPECT_FALSE(byTroop.count("Drumming")) << "the drummer heals, it does not strike";

    // The survivors fall to earth, whatever the weather: enough breaks the shield and the armour.
    for (int round = 0; round < 5 && Mgr().GetCount() > 0; ++round) {
        std::vector<EnemyPtr> left = Mgr().GetList();
        for (const EnemyPtr& e : left)
            Hit(e, SkillType::Tu, 5000);
        Seconds(0.3f);
    }
    EXPECT_EQ(Mgr().GetCount(), 0);
    EXPECT_EQ(TheAgent().killCount, 8);
    Seconds(2.1f);
    EXPECT_TRUE(Ui().GetPanelActive(Define::Panel_Settlement));
    EXPECT_EQ(DataSave::wave, 2);

    Ui().HidePanel(Define::Panel_Settlement);
    Ui().ShowPanel(Define::Panel_Main);
    MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
    Mgr().Reset();
    SkillMgr::Instance().Clear();
    Frames(1);
    EXPECT_EQ(EnemyRoot()->ChildCount(), 1) << "only the target line is left";
}
