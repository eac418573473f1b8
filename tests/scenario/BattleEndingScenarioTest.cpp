/*
 * Plays whole battles through the screens and checks what they leave behind: coins, gemstones,
 * level, stars and the panels shown. Both tests walk a table of cases, and each round starts level
 * 1 from the main panel, deals blows and kills, lets time pass until the settlement is up and
 * leaves through its button. A round has to end on the main panel, because the next one starts
 * with a tap there. The saved settings live in memory and are replaced wherever a case must not
 * see the results of an earlier one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/store/SettingsStore.h"
#include "game/data/LevelStars.h"
#include "game/enemies/Arrow.h"
#include "game/enemies/BaseEnemy.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/NodePool.h"
#include "game/framework/ResMgr.h"
#include "game/ui/MenuKeys.h"
#include "game/ui/SettlementPanel.h"
#include "support/BattleScreenFixture.h"

namespace {
const std::string kMain = "MainPanel";
const std::string kBattle = "BattlePanel";
const std::string kSettlement = "SettlementPanel";
const std::string kHearten = "HeartenPanel";
const std::string kTip = "TipPanel";
constexpr float kStartCoins = 100;
constexpr float kStartGems = 10;
}  // namespace

// Battles of level 1 (three foot soldiers here) started with the main panel's button and ended in
// every way a battle can end, the wall's blows and the kills reaching the battle controller as the
// enemies send them.
class BattleEndingScenarioTest : public BattleScreenFixture {
protected:
    void SetUp() override {
        BattleScreenFixture::SetUp();
        auto& waves = DataMgr::Instance().waveDatas;
        // The level's own waves go first, so that this single wave is all of level 1 and three
        // kills end the battle.
        std::erase_if(waves, [](const EnemyWaveData& w) { return w.id == 1; });
        waves.push_back(EnemyWaveData{{1}, 3, 1, 1});
    }
    // Puts the save back to level 1 with known coins and gemstones, so that the checks can measure
    // a payout as the difference from the start. The rage is emptied too; a case that needs some
    // sets it after the battle has begun.
    void Begin() {
        DataSave::wave = DataSave::CurrenWave = 1;
        DataSave::SetCoin(kStartCoins);
        DataSave::SetGemstone(kStartGems);
        DataSave::power = 0;
        ASSERT_TRUE(Tap(kMain, "startGame"));
    }
    // An arrow shot from `y` as an archer shoots it: it lands on the wall on its own a little later.
    void Shoot(float y, float damage) {
        ResMgr::Instance().GetNodeAsyc(BattleKeys::Template_Arrow,
                                       [this, y, damage](const ResMgr::TemplatePtr& templ) {
                                           ASSERT_TRUE(templ);
                                           eng::Node* arrow = NodePool::Instance()->CreateObject(
                                               BattleKeys::Template_Arrow, templ, Logic().enemyRoot.get());
                                           arrow->SetLocalPosition({0, y, 0});
                                           arrow->GetComponent<Arrow>()->Init(true, damage);
                                       });
        // Finishes the load at once, so the arrow is in flight when Shoot returns and the order of
        // shots, blows and kills in a case is the order written.
        eng::AssetSystem::Instance().CompleteAll();
    }
    // Every enemy on the field struck down by the basic attack.
    void KillTheField() {
        // Works on its own copy of the list: the kills may change the manager's list during the
        // loop, and the shared pointers keep each enemy alive while its message is handled.
        std::vector<std::shared_ptr<BaseEnemy>> field = EnemyMgr::Instance().GetList();
        for (const auto& enemy : field)
            MsgEventSystem::Dispatch(NameOf(SkillType::PuGong), enemy->SelfRef(), 100000.0f);
    }
};

TEST_F(BattleEndingScenarioTest, EveryBattleEndsOnceWithOneSettlement) {
    struct Ending {
        const char* what;
        std::function<void()> play;
        bool won;
        float coins;      // what the settlement pays
        int level;        // the highest level reached afterwards
        bool tipOnLeave;  // its button hands over to the first-perfect-victory tip
    };
    // In the defeats the coins expected are one for each kill made before the wall fell. The
    // perfect victories pay 20 + 60 + 13 = 93, and the one with a damaged wall 20 + 10 + 13 = 43.
    const std::vector<Ending> endings = {
        {"leaving with a template still loading, then winning the next battle",
         [this] {
             ASSERT_EQ(EnemyMgr::Instance().GetCount(), 0) << "the first soldier's template is on its way";
             ASSERT_TRUE(LeaveBattle());
             // Gives the pending load time to arrive; it must put no soldier into the battle that
             // was left.
             Frames(3);
             EXPECT_EQ(EnemyMgr::Instance().GetCount(), 0);
             EXPECT_EQ(Logic().enemyRoot->ChildCount(), 1) << "only the target line";
             EXPECT_TRUE(Shown(kMain));
             ASSERT_TRUE(Tap(kMain, "startGame"));
             Seconds(5);
             EXPECT_EQ(EnemyMgr::Instance().GetCount(), 3);
             KillTheField();
         },
         true, 93, 2, true},
        {"an overkill defeat pays as a wall at zero",
         [this] {
             Kills(2);
             // The wall has 5000 points, so this blow goes 15000 past zero; the pay must still be
             // the 2 coins of the two kills.
             Blow(20000);
         },
         false, 2, 1, false},
        {"several blows in one frame settle once",
         [this] {
             Kills(1);
             Blow(3000);
             // The second blow already fells the wall (6000 of 5000), so the third reaches a
             // battle that is over and must not settle it again.
             Blow(3000);
             Blow(3000);
         },
         false, 1, 1, false},
        {"arrows landing after the defeat, and kills after it, change nothing",
         [this] {
             Kills(1);
             Shoot(1300, 1000);
             Shoot(1350, 1000);
             // Both arrows are still flying when the wall falls. They land during the next second,
             // and the two kills after that must add nothing to the 1 coin.
             Blow(5000);
             Seconds(1);
             Kills(2);
         },
         false, 1, 1, false},
        {"the last enemy breaks the wall as it dies, as a bomber's blast does",
         [this] {
             Kills(2);
             Blow(5000);
             // The third kill would win the level, but the wall fell just before it: the defeat
             // stands and this kill is not paid.
             Kills(1);
         },
         false, 2, 1, false},
        {"the last archer's arrow lands after it was killed",
         [this] {
             Kills(2);
             Shoot(1300, 5000);
             // All three are dead, yet the victory is only due 2 s later. The arrow lands within
             // that time and turns it into a defeat that pays all 3 kills.
             Kills(1);
         },
         false, 3, 1, false},
        // Level 2 now: a = 10; life 20, a damaged wall 10, kills 13.
        {"a victory with a damaged wall is not perfect",
         [this] {
             // A single point of damage is enough to lose the perfect victory.
             Blow(1);
             Kills(3);
         },
         true, 43, 2, false},
        // Life 20, an untouched wall 60, kills 13.
        {"a perfect victory shows the tip once", [this] { Kills(3); }, true, 93, 2, true},
        {"no rally and no hero skill between the last kill and the victory",
         [this] {
             Kills(3);
             DataSave::power = 20;
             // Passes whether the tap is refused or simply opens nothing; only an open rally panel
             // fails.
             EXPECT_FALSE(Tap(kBattle, "guBtn") && Shown(kHearten));
             if (Shown(kHearten)) Tap(kHearten, "buyBtn");
             Tap(kBattle, "skillBtn");
             EXPECT_FLOAT_EQ(DataSave::power, 20) << "the rage is kept for the next battle";
             EXPECT_EQ(events.Count(BattleKeys::Event_ReleaseHeroSkill), 0);
         },
         true, 93, 2, true},
        {"the wall falls with the rally panel open",
         [this] {
             Kills(1);
             ASSERT_TRUE(Tap(kBattle, "guBtn"));
             ASSERT_TRUE(Shown(kHearten));
             Blow(5000);
             if (Shown(kHearten)) Tap(kHearten, "closeBtn");
         },
         false, 1, 1, false},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        // A fresh store for each case: the tip's flag from one perfect victory would keep the tip
        // from showing in the next.
        eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
        Begin();
        e.play();
        Seconds(2.5f);  // any victory is due by now
        EXPECT_FLOAT_EQ(DataSave::Coin(), kStartCoins + e.coins);
        float gems = DataSave::Gemstone() - kStartGems;
        if (e.won)
            EXPECT_TRUE(gems == 1 || gems == 2) << gems;
        else
            EXPECT_FLOAT_EQ(gems, 0);
        EXPECT_EQ(DataSave::wave, e.level);
        EXPECT_EQ(DataSave::CurrenWave, e.level);
        EXPECT_TRUE(Shown(kSettlement));
        EXPECT_EQ(Text(kSettlement, "result"), e.won ? "胜利" : "失败");
        EXPECT_EQ(Text(kSettlement, "board/allCoin"), std::to_string(static_cast<int>(e.coins)));
        EXPECT_FALSE(Shown(kBattle));
        EXPECT_FALSE(Shown(kHearten));
        EXPECT_FALSE(Shown(Define::Panel_SkillSelect));
        EXPECT_EQ(DataSave::_state, GameState::OpenUI) << "nothing resumes the battle behind its settlement";

        // Nothing more arrives later, and leaving goes where it should.
        Seconds(3);
        // The same sums after three more seconds: a second settlement arriving late would show
        // here.
        EXPECT_FLOAT_EQ(DataSave::Coin(), kStartCoins + e.coins);
        EXPECT_EQ(DataSave::wave, e.level);
        ASSERT_TRUE(Tap(kSettlement, "back"));
        EXPECT_EQ(Shown(kTip), e.tipOnLeave);
        // The flag belongs to the level that was played.
        eng::SettingsStore& store = eng::SettingsStore::Current();
        EXPECT_EQ(store.GetInt(SettlementPanel::PerfectTipKey(1), 0), e.tipOnLeave ? 1 : 0);
        // After a victory the current level is already 2, so a flag stored under the current level
        // instead of the one played would turn up here.
        EXPECT_FALSE(store.HasKey(SettlementPanel::PerfectTipKey(2)));
        if (e.tipOnLeave) {
            ASSERT_TRUE(Tap(kTip, "window/okBtn"));
        }
        EXPECT_TRUE(Shown(kMain));
        Frames(2);
        EXPECT_EQ(EnemyMgr::Instance().GetCount(), 0);
        events.counts.clear();
    }
}

// The stars of a battle by the wall left at its end, through the battle controller and the
// settlement: a victory's stars fill one by one, each with its sound, and the level keeps its best.
TEST_F(BattleEndingScenarioTest, AVictoryEarnsStarsByTheWallLeftAndTheLevelKeepsItsBest) {
    struct Case {
        const char* what;
        float damage;  // to the 5000-point wall before the last kill
        int stars;     // 0: a defeat
    };
    // The cases sit on both sides of each limit: 500 damage leaves 4500 of 5000, exactly 90 %, and
    // still earns three stars, while 550 leaves 89 % and earns two. In the same way 2500 keeps two
    // stars and 2550 drops to one.
    const std::vector<Case> cases = {
        {"an untouched wall", 0, 3}, {"90 % left", 500, 3},  {"89 % left", 550, 2},
        {"50 % left", 2500, 2},      {"49 % left", 2550, 1}, {"a few points left", 4999, 1},
        {"the wall falls", 5000, 0},
    };
    // Writes the row as text, so two stars of three read "**." and a wrong order shows in the
    // failure message.
    auto starSprites = [] {
        std::string sprites;
        for (const char* star : {"stars/star1", "stars/star2", "stars/star3"})
            sprites += Get<eng::Image>(kSettlement, star)->SpriteName() == MenuKeys::Sprite_Star ? '*' : '.';
        return sprites;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
        LevelStars::Clear();
        Begin();
        Kills(2);
        if (c.damage > 0) Blow(c.damage);
        Kills(1);
        // Also short enough that the settlement is up with no star filled yet, which is checked
        // below.
        Seconds(2.1f);  // the victory is due 2 s after the last kill
        ASSERT_TRUE(Shown(kSettlement));
        EXPECT_EQ(Logic().agent->stars, c.stars);
        EXPECT_EQ(LevelStars::Best(1), c.stars);
        EXPECT_EQ(Active(kSettlement, "stars"), c.stars > 0) << "a defeat shows no stars";
        if (c.stars == 0) {
            ASSERT_TRUE(Tap(kSettlement, "back"));
            continue;
        }
        EXPECT_EQ(starSprites(), "...") << "none is filled yet";
        // Each sound heard is taken off its channel, so that the next star must play its own.
        AudioMgr* audio = AudioMgr::Instance();
        auto takeStarSounds = [audio] {
            int heard = 0;
            for (auto* channel : {&audio->sfx_A, &audio->sfx_B, &audio->sfx_C, &audio->sfx_D}) {
                eng::AudioSource* source = channel->get();
                if (!source->clip || source->clip->key != MenuKeys::Audio_Star) continue;
                heard += source->IsPlaying();
                source->Stop();
                source->clip = nullptr;
            }
            return heard;
        };
        // Clears whatever is on the channels before the first step, so the count below starts from
        // nothing.
        takeStarSounds();
        std::string filling;
        int starSounds = 0;
        // One step more than there are stars, to show that nothing fills or sounds after the last
        // one.
        for (int step = 0; step < LevelStars::kMaxStars + 1; ++step) {
            Seconds(SettlementPanel::kStarStep);
            filling += starSprites() + " ";
            starSounds += takeStarSounds();
        }
        const std::string all = std::string(static_cast<size_t>(c.stars), '*') +
                                std::string(static_cast<size_t>(LevelStars::kMaxStars - c.stars), '.');
        const std::vector<std::string> expected = {"*.. *.. *.. *.. ", "*.. **. **. **. ",
                                                   "*.. **. *** *** "};
        // A defeat has left the loop body above, so stars is at least 1 and the index is never
        // negative.
        EXPECT_EQ(filling, expected[static_cast<size_t>(c.stars - 1)]);
        EXPECT_EQ(starSprites(), all);
        EXPECT_EQ(starSounds, c.stars) << "one sound a star";
        EXPECT_EQ(eng::SettingsStore::Current().GetString(DataSave::kLevelStarsKey), std::to_string(c.stars));
        ASSERT_TRUE(Tap(kSettlement, "back"));
        // Only the untouched wall is a perfect victory, so the tip stands in the way of the main
        // panel in that case alone.
        if (Shown(kTip)) {
            ASSERT_TRUE(Tap(kTip, "window/okBtn"));
        }
    }

    // A worse victory on a level with three stars keeps the three; a better one raises a level's best.
    eng::SettingsStore::SetCurrent(eng::SettingsStore::OpenInMemory());
    LevelStars::Clear();
    // The store is kept between these rounds, and Begin goes back to level 1 each time. The second
    // round leaves 2000 of 5000, 40 %, worth one star, and the third is a defeat; the best stays 3
    // through both.
    for (auto [damage, best] : std::vector<std::pair<float, int>>{{0, 3}, {3000, 3}, {5000, 3}}) {
        Begin();
        Kills(2);
        Blow(damage);
        Kills(1);
        Seconds(2.1f);
        ASSERT_TRUE(Shown(kSettlement));
        EXPECT_EQ(LevelStars::Best(1), best);
        EXPECT_EQ(eng::SettingsStore::Current().GetString(DataSave::kLevelStarsKey), "3");
        ASSERT_TRUE(Tap(kSettlement, "back"));
        if (Shown(kTip)) {
            ASSERT_TRUE(Tap(kTip, "window/okBtn"));
        }
    }
    // Replaying one level must not add up: three rounds on level 1 still total 3, out of three
    // stars for each level there is.
    EXPECT_EQ(LevelStars::Total(), 3);
    EXPECT_EQ(Text(kMain, "levelBar/starTotal"),
              "总星数：3/" + std::to_string(3 * DataMgr::Instance().GetMaxWave()));
}
