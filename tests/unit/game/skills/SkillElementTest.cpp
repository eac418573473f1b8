#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/ui/CanvasGroup.h"
#include "game/data/PlayerSettings.h"
#include "game/skills/EffectMove.h"
#include "game/skills/ElementSkill.h"
#include "game/skills/Feng.h"
#include "game/skills/SpiralMotion.h"
#include "game/skills/Tu.h"
#include "support/SkillFixture.h"

// The five elements at level 1 from the shipped table (thunder att 60, range 150, 2 people,
// cooldown 4; wind 40, 200, 3, 6; earth 80, a band of 0.5, 3, 7; ice 50, 150, 2, 5; fire 70, 150,
// 2, 5), cast at soldiers who stand where they are put.
class SkillElementTest : public SkillFixture {
protected:
    void SetUp() override {
        SkillFixture::SetUp();
        SetWeather(WeatherState::Sun);  // no weather that kills or chains
    }
    // The first hit each struck node took, by node.
    static std::map<const eng::Node*, float> FirstHits(const std::vector<SkillEventLog::HitEvent>& hits,
                                                       SkillType element) {
        // Inserting leaves an existing key alone, so later hits on the same node do not replace
        // its first one. The node pointers serve only as keys.
        std::map<const eng::Node*, float> first;
        for (const auto& h : hits)
            if (h.element == element) first.emplace(h.node.Raw(), h.damage);
        return first;
    }
};

TEST_F(SkillElementTest, ThunderIceAndFireStrikeAllAtOnceWithOneRollWhileWindAndEarthRollForEachContact) {
    struct Case {
        SkillType type;
        bool oneRoll;
        float att;
        const char* sound;
        float seconds;  // long enough for a moving effect to reach everyone
    };
    const Case cases[] = {
        {SkillType::Lei, true, 60, "lei", 0}, {SkillType::Bing, true, 50, "bing", 0},
        {SkillType::Huo, true, 70, "huo", 0}, {SkillType::Feng, false, 40, "feng", 1},
        {SkillType::Tu, false, 80, "tu", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NameOf(c.type));
        // The three stand within 22 units of each other. All three are expected to be struck,
        // although the table gives thunder, ice and fire only 2 people: that number does not cap
        // how many soldiers one strike reaches.
        std::vector<EnemyPtr> soldiers = {Place({0, 700}), Place({12, 704}), Place({-10, 696})};
        // Sounds and hits from before the cast are dropped here, and the log is emptied once more
        // after the grant, so what is read below belongs to the cast alone.
        StopSounds();
        log->TakeHits();
        Grant(c.type);
        log->Take();
        RunSkillFrames(1);
        EXPECT_TRUE(Has(Sounds(), c.sound));
        RunSkills(c.seconds);
        std::vector<SkillEventLog::HitEvent> hits = log->TakeHits();
        std::map<const eng::Node*, float> first = FirstHits(hits, c.type);
        ASSERT_EQ(first.size(), 3u) << "every soldier is struck";
        std::set<float> values;
        for (const auto& [node, damage] : first) {
            // The damage is the skill's att plus a roll from 0 to 20, so thunder with its 60 gives
            // 60 to 80.
            EXPECT_GE(damage, c.att);
            EXPECT_LE(damage, c.att + 20);
            values.insert(damage);
        }
        if (c.oneRoll) {
            EXPECT_EQ(hits.size(), 3u) << "one strike, one event per soldier";
            EXPECT_EQ(values.size(), 1u) << "the same damage for all";
            EXPECT_EQ(hits.front().frame, hits.back().frame) << "all at once";
        } else {
            EXPECT_EQ(values.size(), 3u) << "a roll of its own for each";
        }
        // Ends the pass: the skills go, the return to the main panel is announced, the soldiers
        // are cleared, and one frame lets the removals finish. Without this the next element would
        // be counted together with this one.
        SkillMgr::Instance().Clear();
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        Mgr().Reset();
        Frames(1);
    }
}

TEST_F(SkillElementTest, ThunderStartsItsSweepBeforeItsStrikeArrivesAndTheOthersOnlyWhenTheirEffectIsPlaced) {
    struct Case {
        SkillType type;
        std::string effect;
        bool sweepFirst;
    };
    for (const Case& c : {Case{SkillType::Lei, "lei1", true}, Case{SkillType::Bing, "bing1", false},
                          Case{SkillType::Huo, "huo1", false}, Case{SkillType::Feng, "feng1", false},
                          Case{SkillType::Tu, "tu1", false}}) {
        SCOPED_TRACE(NameOf(c.type));
        Place({0, 700});
        log->TakeHits();
        // With a cached template the effect would be placed within the cast itself. Removing it
        // opens a gap between the cast and the arrival of the effect, in which the two orders can
        // be told apart.
        ResMgr::Instance().AllNodeDic.erase(c.effect);  // the effect has to be loaded first
        Grant(c.type);
        log->Take();
        RunSkillFrames(1);
        std::string sweep = "SkillItemCD " + std::string(NameOf(c.type));
        // The template is still loading at this point. Only thunder has started its sweep, and no
        // element has struck.
        EXPECT_EQ(log->Take(), c.sweepFirst ? std::vector<std::string>{sweep} : std::vector<std::string>{});
        EXPECT_TRUE(log->TakeHits().empty());
        // The effect arrives now. The other four start their sweep here, and thunder must not
        // start a second one.
        eng::AssetSystem::Instance().CompleteAll();
        EXPECT_EQ(log->Take(), c.sweepFirst ? std::vector<std::string>{} : std::vector<std::string>{sweep});
        EXPECT_EQ(Shown(EffectRoot(), c.effect).size(), 1u);

        // A template that never arrives: thunder's icon sweeps all the same, the others' do not.
        ResMgr::Instance().AllNodeDic.erase(c.effect);
        // Far beyond the longest cooldown in the table, 7 s, so the skill is ready at its next
        // comparison.
        SkillMgr::Instance().GetSkill(c.type)->Settimer(100);
        RunSkillFrames(2);  // ready again, then the cast
        // Throws the open load away, so its callback does not come, however many frames follow.
        eng::AssetSystem::Instance().DropPending();
        RunSkillFrames(2);
        EXPECT_EQ(log->Take(), c.sweepFirst ? std::vector<std::string>{sweep} : std::vector<std::string>{});

        SkillMgr::Instance().Clear();
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        Mgr().Reset();
        Frames(1);
        // Loads the template back into the cache that this pass emptied.
        ResMgr::Instance().GetNodeAsyc(c.effect, [](const ResMgr::TemplatePtr&) {});
        eng::AssetSystem::Instance().CompleteAll();
    }
}

TEST_F(SkillElementTest, ASkillGainedOnAnEmptyFieldStrikesNoSoonerThanOneCooldownLater) {
    // Skill frames until the next hit (at most `limit`).
    auto framesToHit = [&](int limit) {
        for (int n = 1; n <= limit; ++n) {
            RunSkillFrames(1);
            if (!log->TakeHits().empty()) return n;
        }
        // Far from the expected 240 and 210, so a strike that does not come fails the comparison.
        return -1;
    };
    std::shared_ptr<ISkill> lei = Grant(SkillType::Lei);
    RunSkillFrames(1);  // the ready flag is spent on nobody
    Place({0, 700});
    // 4 s of cooldown are 240 frames: ready at the 240th frame after the gain, cast at the next.
    EXPECT_NEAR(framesToHit(400), 240, 1);
    EXPECT_NEAR(framesToHit(400), 240, 1) << "then one strike every cooldown";
    // A cooldown upgrade counts from the next comparison.
    SkillMgr::Instance().UpdateSkill(SkillType::Lei, UpgradeType::CoolDown);
    // The upgrade takes 0.5 s off the 4 s, and 3.5 s are 210 frames. The skill granted earlier
    // shows the new value without being fetched again.
    EXPECT_FLOAT_EQ(lei->_data()->cooldown, 3.5f);
    EXPECT_NEAR(framesToHit(400), 210, 1);
}

TEST_F(SkillElementTest, EachEffectShowsOnItsFirstTargetForItsOwnTime) {
    struct Case {
        SkillType type;
        std::string effect;
        float life;
    };
    // Earth is left out, as its stone ends by leaving the field or by its hits and not after a
    // fixed time.
    for (const Case& c : {Case{SkillType::Lei, "lei1", 1}, Case{SkillType::Bing, "bing1", 1},
                          Case{SkillType::Huo, "huo1", 1.1f}, Case{SkillType::Feng, "feng1", 2}}) {
        SCOPED_TRACE(NameOf(c.type));
        // With a single soldier there is no doubt which target the effect has to appear on.
        EnemyPtr only = Place({-120, 820});
        Grant(c.type);
        RunSkillFrames(1);
        std::vector<eng::Node*> shown = Shown(EffectRoot(), c.effect);
        ASSERT_EQ(shown.size(), 1u);
        eng::Vec3 at = shown[0]->LocalPosition();
        EXPECT_NEAR(eng::Vec3::Distance(at, only->LocalPos()), 0, c.type == SkillType::Feng ? 16 : 1e-3)
            << "on the target (the whirlwind already circles it)";
        // The two checks bracket the life by 0.05 s on either side: fire's effect, with 1.1 s, is
        // still shown at 1.05 s and gone at 1.15 s.
        Seconds(c.life - 0.05f);
        EXPECT_EQ(Shown(EffectRoot(), c.effect).size(), 1u);
        Seconds(0.1f);
        EXPECT_TRUE(Shown(EffectRoot(), c.effect).empty());
        SkillMgr::Instance().Clear();
        MsgEventSystem::Dispatch(BattleKeys::Event_BackToMainPanel);
        Mgr().Reset();
        Frames(1);
    }
}

TEST_F(SkillElementTest, RaisingTheTargetCountChangesTheStrikesLook) {
    Place({0, 700});
    std::shared_ptr<ISkill> lei = Grant(SkillType::Lei);
    RunSkillFrames(1);
    EXPECT_EQ(Shown(EffectRoot(), "lei1").size(), 1u);
    SkillMgr::Instance().UpdateSkill(SkillType::Lei, UpgradeType::MaxPeople);
    EXPECT_EQ(lei->_data()->maxpeople, 3);
    // Skips the wait of 4 s. Of the two frames that follow, the first makes the skill ready and
    // the second casts it.
    lei->Settimer(100);
    RunSkillFrames(2);
    // The effect follows the target count: "lei1" at 2 people, "lei2" at 3.
    EXPECT_EQ(Shown(EffectRoot(), "lei2").size(), 1u);
}

TEST_F(SkillElementTest, TheStoneStartsAtTheLeftEdgeAtACandidatesHeightAndStrikesOnlyItsCandidates) {
    EnemyPtr a = Place({-100, 700});
    EnemyPtr b = Place({150, 730});
    auto tu = Grant<Tu>(SkillType::Tu);
    RunSkillFrames(1);
    EXPECT_FALSE(tu->isAtt()) << "the ready flag is spent";
    std::vector<eng::Node*> shown = Shown(EffectRoot(), "tu1");
    ASSERT_EQ(shown.size(), 1u);
    eng::Node* stone = shown[0];
    EffectMove& move = Need(stone->GetComponent<EffectMove>(), "EffectMove");
    // The candidates are fixed when the stone is cast, so a soldier who turns up later is not
    // among them.
    ASSERT_EQ(move.Strike().Targets().size(), 2u);
    float y = stone->LocalPosition().y;
    // The start is x -500. The stone has already rolled for a frame, hence the tolerance of 4.
    EXPECT_NEAR(stone->LocalPosition().x, -500, 4);
    // Either candidate may lend its height, so both 700 and 730 are accepted.
    EXPECT_TRUE(std::fabs(y - 700) < 1e-3 || std::fabs(y - 730) < 1e-3) << y;
    EnemyPtr later = Place({-300, y});  // in its path, but not a candidate
    Seconds(3.5f);                      // past x 150
    std::vector<SkillEventLog::HitEvent> hits = log->TakeHits();
    ASSERT_EQ(hits.size(), 2u);
    // The stone rolls from left to right, so the soldier at x -100 is struck before the one at
    // 150. The one placed at -300 was passed first and took nothing.
    EXPECT_EQ(hits[0].node, a->SelfRef());
    EXPECT_EQ(hits[1].node, b->SelfRef());
    EXPECT_NE(hits[0].damage, hits[1].damage);
    Seconds(3.1f);  // off the field at x 800, short of its hit limit of 3
    EXPECT_TRUE(Shown(EffectRoot(), "tu1").empty());
    (void)later;
}

// The lightning's white flash is dimmed while softer flashes are on, and full again once they are off
// (the pooled strike is set each time it is shown).
TEST_F(SkillElementTest, SofterFlashesDimTheLightningsFlash) {
    Place({0, 700});
    std::shared_ptr<ISkill> lei = Grant(SkillType::Lei);
    auto flashAlpha = [&] {
        std::vector<eng::Node*> strikes = Shown(EffectRoot(), "lei1");
        if (strikes.empty()) return -1.0f;
        eng::Node* flash = strikes.back()->Find("strike/flash");
        return flash ? eng::CanvasGroup::EffectiveAlpha(flash->Parent()) : -1.0f;
    };
    PlayerSettings::SetSoftFlashes(true);
    RunSkillFrames(1);
    EXPECT_FLOAT_EQ(flashAlpha(), 0.35f);
    PlayerSettings::SetSoftFlashes(false);
    Seconds(3);
    lei->Settimer(100);
    RunSkillFrames(2);
    EXPECT_FLOAT_EQ(flashAlpha(), 1);
}
