/*
 * Sets hit points directly on spawned troops and reads the bar component on their node. The second
 * test sends one body through the node pool and back, because the bar lives on the body and would
 * carry its old state over to the next enemy.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/enemies/HealthBar.h"
#include "support/TroopFixture.h"

// The thin bar over every troop but the leader: hidden while unhurt, following every change of
// the hit points, and hidden again on a body handed out anew.
class HealthBarTest : public TroopFixture {
protected:
    // Answers null where the node has no such component, which is how the leader is told apart
    // below.
    static HealthBar* BarOf(const EnemyPtr& e) { return e->Self()->GetComponent<HealthBar>(); }
};

TEST_F(HealthBarTest, EveryTroopButTheLeaderShowsItsBarOnlyWhileHurtAndAlive) {
    for (CharactorType type : MarchingTroops()) {
        SCOPED_TRACE(std::string(NameOf(type)));
        EnemyPtr e = Troop(type, {0, 1300}, 1000);
        HealthBar* bar = BarOf(e);
        if (type == CharactorType::Leader) {
            EXPECT_EQ(bar, nullptr) << "the leader keeps its own bar";
            continue;
        }
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->Shown());
        // The troop has 1000 hit points, so 750 fill 0.75 of the bar. Full health and death both
        // hide it, and their fill is not checked.
        const struct {
            float hp;
            bool shown;
            float fill;
        } steps[] = {{750, true, 0.75f}, {100, true, 0.1f}, {1000, false, 0}, {0, false, 0}};
        for (const auto& s : steps) {
            e->SetCurrHp(s.hp);
            EXPECT_EQ(bar->Shown(), s.shown) << s.hp;
            EXPECT_EQ(bar->bar->ActiveSelf(), s.shown) << s.hp;
            if (s.shown) {
                EXPECT_FLOAT_EQ(bar->Fill(), s.fill) << s.hp;
            }
        }
    }
}

TEST_F(HealthBarTest, ABodyHandedOutAgainStartsWithoutABar) {
    EnemyPtr first = Troop(CharactorType::Infantry, {0, 1300});
    eng::Node* body = first->Self();
    first->SetCurrHp(300);
    ASSERT_TRUE(BarOf(first)->Shown());
    // The enemy leaves the list before its body goes to the pool, so that no listed enemy still
    // works on a body that is free to be handed out.
    Mgr().Remove(first);
    NodePool::Instance()->CollectObject(body, 0);
    Frames(2);
    EnemyPtr second = Troop(CharactorType::Infantry, {0, 1300});
    // Without the same body the last check would say nothing about a leftover bar.
    ASSERT_EQ(second->Self(), body) << "the pool hands the same body out again";
    EXPECT_FALSE(BarOf(second)->Shown());
}
