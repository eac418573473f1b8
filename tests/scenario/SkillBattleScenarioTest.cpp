/*
 * Lets the basic attack win a battle unaided in one test, and in the other drives it by taps sent
 * through the scene's pointer input, then adds a second skill in mid battle. The time steps are
 * tied to the march, the range and the casting interval, so a change to any of these can upset the
 * checks. What the skills did is read from the fixture's event log and from the soldiers
 * themselves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "game/skills/ClickEvent.h"
#include "game/skills/PuGong.h"
#include "support/SkillFixture.h"

// Battles of level 1 (three foot soldiers of 100 hit points) fought by the player's skills: the
// basic attack on its own, taps on the battlefield, and an element gained in the battle.
class SkillBattleScenarioTest : public SkillFixture {
protected:
    UIManager& Ui() { return Need(UIManager::Instance()); }
    // The battlefield's tap area, under the panels as the scene has it.
    void AddTapArea() {
        eng::Node* area = canvas->CreateChild("clickArea");
        area->SetSiblingIndex(Need(canvas->FindChild("panelRoot")).SiblingIndex());
        auto* rect = area->AddComponent<eng::RectTransform>();
        // With the pivot at the middle of the lower edge, the area reaches from -375 to 375 across
        // and from 0 to 1334 upwards, measured from its own origin.
        rect->SetSize({750, 1334});
        rect->SetPivot({0.5f, 0});
        rect->SetRaycast(true);
        area->AddComponent<ClickEvent>();
    }
    int Shots() {
        int n = 0;
        // The comparison is made before the addition and counts as 1 or 0, so only entries with
        // exactly this text are added up.
        for (const std::string& e : log->Take())
            n += e == "PlayAttackAnimation 3";
        return n;
    }
};

TEST_F(SkillBattleScenarioTest, TheBasicAttackOnAutomaticShootsTheSoldiersDownBeforeTheyReachTheWall) {
    ASSERT_TRUE(TheAgent().QuickStart(1));
    Seconds(12);
    EXPECT_EQ(Mgr().GetCount(), 3);
    EXPECT_EQ(Shots(), 0) << "still out of range";
    // Held before the shooting starts, so that the health and the place of each fallen soldier can
    // still be read once the manager has let go of them.
    std::vector<std::shared_ptr<BaseEnemy>> soldiers = Mgr().GetList();
    Seconds(18);
    EXPECT_EQ(TheAgent().killCount, 3);
    EXPECT_EQ(Mgr().GetCount(), 0);
    for (const auto& s : soldiers) {
        EXPECT_LE(s->CurrHp(), 0);
        EXPECT_GT(s->LocalPos().y, 377 + 200) << "shot down well before the wall";
    }
    EXPECT_GE(Shots(), 6) << "two bullets or more for each";
    for (const auto& hit : log->TakeHits())
        EXPECT_EQ(hit.element, SkillType::PuGong);
    EXPECT_FLOAT_EQ(TheAgent().currHp, 5000) << "the wall was never struck";
    // The settlement comes about two seconds after the last kill; this covers a kill made late in
    // the 18 seconds above.
    Seconds(2.1f);
    EXPECT_TRUE(Ui().GetPanelActive(Define::Panel_Settlement));
    EXPECT_EQ(DataSave::wave, 2);
    EXPECT_TRUE(TheAgent().IsPerfectVictory());
}

TEST_F(SkillBattleScenarioTest, TapsFireAimedShotsAndAThunderGainedInTheBattleStrikesOnItsOwn) {
    AddTapArea();
    ASSERT_TRUE(TheAgent().QuickStart(1));
    Seconds(4);
    auto basic = std::dynamic_pointer_cast<PuGong>(SkillMgr::Instance().GetSkill(SkillType::PuGong));
    ASSERT_TRUE(basic);
    eng::PointerInput input(*scene);
    input.Tap({0, 600});
    EXPECT_FALSE(basic->isAuto) << "the first tap only switches to manual";
    EXPECT_TRUE(log->TakeHits().empty());

    std::shared_ptr<BaseEnemy> first = Mgr().GetList().front();
    eng::Vec3 at = first->LocalPos();
    // Aims ahead of the soldier: it walks down at 30 units a second, so 30 below is where it will
    // be one second later.
    input.Tap({at.x, at.y - 30});
    EXPECT_EQ(basic->bulletCount, 49);
    Seconds(1.5f);
    std::vector<SkillEventLog::HitEvent> hits = log->TakeHits();
    ASSERT_EQ(hits.size(), 1u) << "the aimed bullet finds its soldier far out of automatic range";
    EXPECT_EQ(hits[0].node, first->SelfRef());
    EXPECT_LT(first->CurrHp(), 100);

    // A thunder unlocked from a card: it casts on its first frame and then every 4 s.
    DataSave::_state = GameState::OpenUI;
    // Done with the battle paused, as when a card is chosen; the event on the next line takes the
    // battle up again, so the frame after it is the skill's first.
    SkillMgr::Instance().UpdateSkill(SkillType::Lei, UpgradeType::GetSkill);
    MsgEventSystem::Dispatch(BattleKeys::Event_GetBackBattle);
    Frames(1);
    EXPECT_EQ(CountActive(EffectRoot(), "lei1"), 1);
    int thunder = 0;
    // Bullets of the basic attack may land in the same span, so only hits of the new element
    // count.
    for (const auto& h : log->TakeHits())
        thunder += h.element == SkillType::Lei;
    EXPECT_GE(thunder, 1);
    // Just over the 4 s interval, which leaves room for the second cast.
    Seconds(4.1f);
    for (const auto& h : log->TakeHits())
        thunder += h.element == SkillType::Lei;
    EXPECT_GE(thunder, 2);
}
