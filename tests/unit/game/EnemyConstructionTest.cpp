/*
 * Follows an enemy from its bare statistics to a node on the field. The first tests use the
 * statistics records alone; later ones build them through AttributeFactory from table rows, take
 * enemy objects from ClassPoolMgr, and finally let SetUpFactory join statistics, object and
 * template into an enemy held by the manager. That last step depends on the template: a cached one
 * gives the enemy within the call, while an uncached one delays it until loading is done.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "game/battle/AttributeFactory.h"
#include "game/battle/CharacterFactory.h"
#include "game/battle/ClassPoolMgr.h"
#include "game/enemies/Archers.h"
#include "game/enemies/Artillery.h"
#include "game/enemies/Ballista.h"
#include "game/enemies/Cavalry.h"
#include "game/enemies/Drumming.h"
#include "game/enemies/EnemyView.h"
#include "game/enemies/Hypaspist.h"
#include "game/enemies/Infantry.h"
#include "game/enemies/Leader.h"
#include "game/enemies/PlayerAttri.h"

namespace {

// Reads the troop type a statistics record reports.
template <class T>
struct TypeProbe : T {
    // The explicit this-> is required: the base class is a template parameter, so the compiler
    // does not search it for a plain _type().
    CharactorType Type() const { return this->_type(); }
};

// make hands the record back as its base class, so type is also needed later to find the way back
// to the concrete class. base is the speed that a stop request restores.
struct SpeedCase {
    const char* name;
    std::function<std::unique_ptr<EnemyAttribute>()> make;
    CharactorType type;
    float base;
};

std::vector<SpeedCase> SpeedCases() {
    // Each record is built as a TypeProbe and not as the plain class, which is what makes the
    // downcast in TypeOf valid.
    return {
        {"Infantry", [] { return std::make_unique<TypeProbe<InfantryAttri>>(); }, CharactorType::Infantry,
         0.3f},
        {"Cavalry", [] { return std::make_unique<TypeProbe<CavalryAttri>>(); }, CharactorType::Cavalry, 0.5f},
        {"Hypaspist", [] { return std::make_unique<TypeProbe<HypaspistAttri>>(); }, CharactorType::Hypaspist,
         0.2f},
        {"Artillery", [] { return std::make_unique<TypeProbe<ArtilleryAttri>>(); }, CharactorType::Artillery,
         2.0f},
        {"Archers", [] { return std::make_unique<TypeProbe<ArchersAttri>>(); }, CharactorType::Archers, 0.2f},
        {"Drumming", [] { return std::make_unique<TypeProbe<DrummingAttri>>(); }, CharactorType::Drumming,
         0.4f},
        {"Ballista", [] { return std::make_unique<TypeProbe<BallistaAttri>>(); }, CharactorType::Ballista,
         0.5f},
        {"Leader", [] { return std::make_unique<TypeProbe<LeaderAttri>>(); }, CharactorType::Leader, 0.3f},
    };
}

// The cast is unchecked: the record must really have been created as TypeProbe<T>, or the
// behaviour is undefined.
template <class T>
CharactorType TypeOf(const EnemyAttribute& a) {
    return static_cast<const TypeProbe<T>&>(a).Type();
}

// Turns the run-time type of the row into the template argument for the cast. Leader is handled by
// default, so a row with a new troop type needs its own case here, or it would be cast to the
// wrong class.
CharactorType ReportedType(const SpeedCase& c, const EnemyAttribute& a) {
    switch (c.type) {
        case CharactorType::Infantry:
            return TypeOf<InfantryAttri>(a);
        case CharactorType::Cavalry:
            return TypeOf<CavalryAttri>(a);
        case CharactorType::Hypaspist:
            return TypeOf<HypaspistAttri>(a);
        case CharactorType::Artillery:
            return TypeOf<ArtilleryAttri>(a);
        case CharactorType::Archers:
            return TypeOf<ArchersAttri>(a);
        case CharactorType::Drumming:
            return TypeOf<DrummingAttri>(a);
        case CharactorType::Ballista:
            return TypeOf<BallistaAttri>(a);
        default:
            return TypeOf<LeaderAttri>(a);
    }
}

}  // namespace

// Zero and negative speeds both mean "back to the base", so a record cannot be made to stand still
// through SetRunSpeed.
TEST(EnemyAttributeTest, ARequestToStopPutsTheTroopsBaseSpeedBackAndAnyPositiveSpeedIsKept) {
    for (const SpeedCase& c : SpeedCases()) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EnemyAttribute> a = c.make();
        // The base speed is known from the start but is not yet in use: RunSpeed stays 0 until
        // something sets it.
        EXPECT_EQ(a->RunSpeed(), 0) << "zero until the factory sets it";
        EXPECT_EQ(a->GetOrigRunSpeed(), c.base);
        EXPECT_EQ(ReportedType(c, *a), c.type);
        a->SetRunSpeed(0);
        EXPECT_EQ(a->RunSpeed(), c.base);
        a->SetRunSpeed(-1);
        EXPECT_EQ(a->RunSpeed(), c.base);
        // 0.1 is below the slowest base of 0.2 and 3.5 is above the fastest of 2.0, so both lie
        // outside the base of every troop and neither is pulled back to it.
        a->SetRunSpeed(0.1f);
        EXPECT_EQ(a->RunSpeed(), 0.1f) << "the ice slow is stored as it is";
        a->SetRunSpeed(3.5f);
        EXPECT_EQ(a->RunSpeed(), 3.5f) << "faster than the base is stored too";
    }
}

TEST(EnemyAttributeTest, ANewRecordHasRangeAndIntervalOneAndNothingElseAndHitPointsAreNotClamped) {
    InfantryAttri a;
    EXPECT_EQ(a.Att_Range, 1);
    EXPECT_EQ(a.Att_Interval, 1);
    EXPECT_EQ(a.Hp(), 0);
    EXPECT_EQ(a.currHp, 0);
    EXPECT_EQ(a.Att, 0);
    EXPECT_FALSE(a.Phy_Immunity);
    EXPECT_FALSE(a.Magic_Immunity);
    a.SetHp(100);
    a.currHp = 100;
    // currHp is plain storage with no limits: 100 + 50 gives 150 with a maximum of 100, and taking
    // 400 away leaves -250. Code that reads it has to cope with values above the maximum and below
    // zero.
    a.currHp += 50;
    EXPECT_EQ(a.currHp, 150) << "healing may raise it above the maximum";
    a.currHp -= 400;
    EXPECT_EQ(a.currHp, -250);
    PlayerAttri wall;
    EXPECT_EQ(wall.Hp(), 0);
    wall.SetHp(5000);
    EXPECT_EQ(wall.Hp(), 5000);
}

class AttributeFactoryTest : public BattleFixture {};

TEST_F(AttributeFactoryTest, EachTroopTypeScalesTheTableRowByItsOwnFactors) {
    // Row 3: att 10, hp 100.
    DataMgr::Instance().enemyDatas.push_back(EnemyData{{3}, 10, 100});
    // The expected result for one troop type. hp and att depend on the table row, while speed,
    // interval and range are fixed for each type.
    struct Row {
        CharactorType type;
        float hp, att, speed, interval, range;
    };
    // With 10 attack and 100 hit points in the row, the factors can be read off: Cavalry has 1.1
    // times the hit points and 1.2 times the attack, Hypaspist 1.3 and 0.3, Artillery 0.8 and 15,
    // Leader 10 and 10.
    const Row rows[] = {
        {CharactorType::Infantry, 100, 10, 0.3f, 1, 1},    {CharactorType::Cavalry, 110, 12, 0.5f, 1, 1},
        {CharactorType::Hypaspist, 130, 3, 0.2f, 1, 1},    {CharactorType::Artillery, 80, 150, 2.0f, 1, 1},
        {CharactorType::Archers, 50, 50, 0.2f, 2, 700},    {CharactorType::Drumming, 20, 50, 0.4f, 3, 100},
        {CharactorType::Ballista, 100, 100, 0.5f, 3, 800}, {CharactorType::Leader, 1000, 100, 0.3f, 1.5f, 1},
    };
    AttributeFactory factory;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(NameOf(r.type)));
        std::shared_ptr<EnemyAttribute> a = factory.CreatCharacter(r.type, 3);
        ASSERT_TRUE(a);
        // Compared with a small tolerance, because products with factors such as 1.1 are not exact
        // in single precision.
        EXPECT_FLOAT_EQ(a->Hp(), r.hp);
        // A new enemy starts unhurt: the factory sets the current hit points as well as the
        // maximum.
        EXPECT_FLOAT_EQ(a->currHp, r.hp);
        EXPECT_FLOAT_EQ(a->Att, r.att);
        EXPECT_FLOAT_EQ(a->RunSpeed(), r.speed);
        EXPECT_FLOAT_EQ(a->Att_Interval, r.interval);
        EXPECT_FLOAT_EQ(a->Att_Range, r.range);
    }
}

TEST_F(AttributeFactoryTest, TypesWithoutATroopClassAndMissingRowsGiveNothing) {
    AttributeFactory attributes;
    CharacterFactory characters;
    // These values exist in the enumeration but have no troop behind them. Both factories answer
    // null, so a caller has to test the result.
    for (CharactorType t : {CharactorType::Balloon, CharactorType::Tunnel, CharactorType::Ancient}) {
        EXPECT_FALSE(attributes.CreatCharacter(t, 1)) << NameOf(t);
        EXPECT_FALSE(characters.CreatCharacter(t)) << NameOf(t);
    }
    // The type is valid here and only the row is missing. The result is null again, and the log
    // names the row that was asked for.
    EXPECT_FALSE(attributes.CreatCharacter(CharactorType::Infantry, 99));
    EXPECT_TRUE(eng::Log::Contains("99"));
}

// The pool is filled in advance, so Count starts at the maximum of 20, drops to 19 with a spawn
// and returns to 20 with the recycling.
TEST_F(AttributeFactoryTest, ThePoolsAreMadeWithTheirCountsAndEverySpawnIsANewObject) {
    ClassPoolMgr& pools = ClassPoolMgr::Instance();
    ASSERT_TRUE(pools.InfantryPool);
    ASSERT_TRUE(pools.SkillDataPool);
    EXPECT_EQ(pools.InfantryPool->MaxCount(), 20);
    EXPECT_EQ(pools.InfantryPool->Count(), 20u);
    EXPECT_EQ(pools.SkillDataPool->MaxCount(), 30);
    std::shared_ptr<BaseEnemy> a = pools.SpawnEnemy(CharactorType::Infantry);
    ASSERT_TRUE(a);
    // The pool returns the base class, so the cast checks that the requested type selected the
    // right troop.
    EXPECT_TRUE(dynamic_cast<Infantry*>(a.get()));
    EXPECT_EQ(pools.InfantryPool->Count(), 19u);
    pools.RecycleEnemy(a);
    EXPECT_EQ(pools.InfantryPool->Count(), 20u);
    // The first enemy is still held by a, so its memory cannot have been reused and different
    // pointers really mean different objects.
    std::shared_ptr<BaseEnemy> b = pools.SpawnEnemy(CharactorType::Infantry);
    EXPECT_NE(a, b) << "a recycled object is never handed out again";
}

TEST_F(AttributeFactoryTest, RecyclingMatchesTheExactClassSoADerivedTroopIsIgnored) {
    // Adds nothing to Infantry but a class of its own, so only a comparison of exact classes can
    // tell the two apart; a dynamic_cast to Infantry would accept both.
    class Veteran : public Infantry {};
    ClassPoolMgr& pools = ClassPoolMgr::Instance();
    // Read from the pool and not assumed to be 20, so the test depends only on the change.
    size_t before = pools.InfantryPool->Count();
    pools.RecycleEnemy(std::make_shared<Veteran>());
    EXPECT_EQ(pools.InfantryPool->Count(), before);
    pools.RecycleEnemy(std::make_shared<Infantry>());
    EXPECT_EQ(pools.InfantryPool->Count(), before + 1);
}

class SetUpFactoryTest : public BattleFixture {};

TEST_F(SetUpFactoryTest, AnEnemyEntersAtTheTopOnceItsTemplateIsThereBehindTheOnesAlreadyOnTheField) {
    // Removing the cached template forces the loading path, in which CreateEnemy returns before
    // the enemy exists.
    ResMgr::Instance().AllNodeDic.erase("Infantry");  // a first load: the enemy comes a frame later
    SetUpFactory().CreateEnemy(CharactorType::Infantry, 1, "Infantry", &TheAgent());
    EXPECT_EQ(Mgr().GetCount(), 0);
    Frames(1);
    ASSERT_EQ(Mgr().GetCount(), 1);
    std::shared_ptr<BaseEnemy> first = Mgr().GetList()[0];
    SetUpFactory().CreateEnemy(CharactorType::Infantry, 1, "Infantry", &TheAgent());
    ASSERT_EQ(Mgr().GetCount(), 2) << "a cached template answers at once";
    std::shared_ptr<BaseEnemy> second = Mgr().GetList()[1];

    // The newer enemy is put in front of its siblings as child 0, which moves the earlier one to
    // child 1. Siblings that come first are drawn first, so the newcomer appears behind.
    EXPECT_EQ(EnemyRoot()->Child(0), second->Self());
    EXPECT_EQ(EnemyRoot()->Child(1), first->Self());
    EXPECT_EQ(Need(first->Self()).Name(), "Infantry(Clone)");
    EXPECT_EQ(first->LocalPos().y, 1400);
    EXPECT_EQ(first->Target(), Logic()->targetLine.get());
    // Row 1 supplies 100 hit points, and the infantry factor of 1 leaves them as they are.
    EXPECT_FLOAT_EQ(first->CurrHp(), 100);
    EXPECT_EQ(first->GetAnimationType(), AnimationType::None);
    // The first count is only a lower bound, while the second is exact and matches the two enemies
    // on the field.
    EXPECT_TRUE(MsgEventSystem::ListenerCount("PuGong") >= 2);
    EXPECT_EQ(MsgEventSystem::ListenerCount(Define::Event_DoZhiLiao), 2);
}

TEST_F(SetUpFactoryTest, TheEntryPlaceIsAWholeNumberFromTheLeftEdgeUpToButNotIncludingTheRightOne) {
    // The place is random, so many enemies are made to give a wrong bound or a fraction a good
    // chance to show up.
    for (int i = 0; i < 300; ++i)
        SetUpFactory().CreateEnemy(CharactorType::Infantry, 1, "Infantry", &TheAgent());
    // All 300 are present without a frame in between, which relies on the Infantry template being
    // cached already.
    ASSERT_EQ(Mgr().GetCount(), 300);
    for (const std::shared_ptr<BaseEnemy>& e : Mgr().GetList()) {
        float x = e->LocalPos().x;
        EXPECT_GE(x, -375);
        EXPECT_LT(x, 375);
        // The cast to int drops any fraction, so the two sides are equal only for a whole number.
        EXPECT_EQ(x, static_cast<float>(static_cast<int>(x)));
    }
}

TEST_F(SetUpFactoryTest, AHitPointBarOnTheNodeIsFilledWithTheStatistics) {
    // A foot soldier's template with a bar, as the commander's has.
    Write("templates/BarredInfantry.json", R"({
      "base": "Infantry", "name": "BarredInfantry",
      "components": [{"type": "EnemyView", "blood": "bar"}],
      "children": [{"name": "bar", "rect": {"size": [120, 16]},
                    "components": [{"type": "Image", "atlas": "fx", "sprite": "hpbar_fill", "fillMethod": "horizontal"}]}]
    })");
    // The template has just been written and is not cached, so the enemy appears only after the
    // pending loads are completed on the next line.
    SetUpFactory().CreateEnemy(CharactorType::Infantry, 2, "BarredInfantry", &TheAgent());
    eng::AssetSystem::Instance().CompleteAll();
    ASSERT_EQ(Mgr().GetCount(), 1);
    EnemyView& view = Need(Need(Mgr().GetList()[0]->Self()).GetComponent<EnemyView>());
    // Row 2 gives 1000 hit points. Set-up has to pass them on to the view, which keeps a maximum
    // and a current count of its own.
    EXPECT_EQ(view.Hp(), 1000);
    EXPECT_EQ(view.CurrHp(), 1000);
    EXPECT_EQ(Need(view.blood.get()).FillAmount(), 1);
}
