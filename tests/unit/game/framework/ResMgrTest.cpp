/*
 * Checks what ResMgr keeps of templates, clips and sprite atlases, and sets it against
 * LoadManager, which keeps nothing. The assets are real files in a temporary folder, and an
 * asynchronous load stays pending until a frame runs. An answer that arrives before the request
 * returns therefore came from the cache, and the pending count shows whether a load was started.
 * Failures differ by kind: a missing template or clip is remembered as nothing, a missing atlas is
 * tried again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "game/framework/LoadManager.h"
#include "game/framework/ResMgr.h"
#include "support/GameFixture.h"

namespace fs = std::filesystem;

// Each test loads from its own overlay folder, written here, searched before the shipped assets.
class ResMgrTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The asset system outlives the test, so its search roots are kept here and put back in
        // TearDown.
        savedRoots = eng::AssetSystem::Instance().Roots();
        // The test's name is part of the folder name, so two tests of this class do not share
        // files.
        overlay = fs::temp_directory_path() /
                  ("sc-resmgr-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same name can come up again in a later run, and files left by a run that was cut
        // short would then be found.
        fs::remove_all(overlay);
        Write("templates/Hud.json", R"({"name": "Hud", "children": [{"name": "Text"}]})");
        Write("atlases/ui/coin.svg", Svg(40, 30));
        Write("atlases/ui/gem.svg", Svg(20, 20));
        Write("audio/click.wav", "RIFF");
        Write("config/fwTable.json", "[1, 2]");
        eng::AssetSystem::Instance().SetOverlay(overlay.string());
    }
    void TearDown() override {
        // The roots go back before the folder is deleted, so the asset system is not left
        // searching a folder that is gone.
        eng::AssetSystem::Instance().SetRoots(savedRoots);
        fs::remove_all(overlay);
        GameFixture::TearDown();
    }
    // Makes the parent folders as needed and replaces an existing file. The stream is a temporary,
    // so the file is closed and complete when the statement ends, and a load can follow at once.
    void Write(const std::string& relative, const std::string& text) {
        fs::path p = overlay / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    // The given size is what a sprite reports later: the coin written as 40 by 30 is checked for a
    // width of 40.
    static std::string Svg(int w, int h) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\"><rect width=\"10\" height=\"10\" fill=\"#c33\"/></svg>";
    }
    static size_t Pending() { return eng::AssetSystem::Instance().PendingCount(); }

    std::vector<std::string> savedRoots;
    fs::path overlay;
};

TEST_F(ResMgrTest, AFirstTemplateRequestAnswersOnCompletionAndASecondOneAtOnce) {
    ResMgr& res = ResMgr::Instance();
    int answers = 0;
    ResMgr::TemplatePtr first;
    res.GetNodeAsyc("Hud", [&](ResMgr::TemplatePtr t) {
        ++answers;
        first = std::move(t);
    });
    // Nothing was cached, so the request returns before it is answered.
    EXPECT_EQ(answers, 0);
    Frames(1);
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), "Hud");

    ResMgr::TemplatePtr second;
    res.GetNodeAsyc("Hud", [&](ResMgr::TemplatePtr t) { second = std::move(t); });
    EXPECT_EQ(second, first);  // before the request returned
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(ResMgrTest, TwoRequestsBeforeTheFirstCompletesLoadTwiceAndTheFirstResultIsKept) {
    ResMgr& res = ResMgr::Instance();
    std::vector<ResMgr::TemplatePtr> answers;
    for (int i = 0; i < 2; ++i)
        res.GetNodeAsyc("Hud", [&](const ResMgr::TemplatePtr& t) { answers.push_back(t); });
    // The cache is filled when a load completes, not when it is requested. The second request
    // therefore finds nothing and starts a load of its own.
    EXPECT_EQ(Pending(), 2u);
    Frames(1);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(answers[0] && answers[1]);
    EXPECT_NE(answers[0], answers[1]);
    // The second result reaches its caller but does not replace the entry, so later requests share
    // the first template.
    EXPECT_EQ(res.AllNodeDic.at("Hud"), answers[0]);
}

TEST_F(ResMgrTest, TheCallbackRunsBeforeTheResultIsCached) {
    ResMgr& res = ResMgr::Instance();
    bool cachedDuringCallback = true;
    int inner = 0;
    // The outer callback runs in the first frame, before its own result is stored. The inner
    // request misses the cache, leaves one load pending and is answered in the second frame. A
    // callback must not count on finding its asset in the cache.
    res.GetNodeAsyc("Hud", [&](const ResMgr::TemplatePtr&) {
        cachedDuringCallback = res.AllNodeDic.contains("Hud");
        res.GetNodeAsyc("Hud", [&](const ResMgr::TemplatePtr&) { ++inner; });
    });
    Frames(1);
    EXPECT_FALSE(cachedDuringCallback);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(Pending(), 1u);  // the request from inside the callback loads again
    Frames(1);
    EXPECT_EQ(inner, 1);
}

TEST_F(ResMgrTest, AFailedTemplateIsCachedAsNothingAndNeverRetried) {
    ResMgr& res = ResMgr::Instance();
    std::vector<bool> answers;  // whether each answer held a template
    res.GetNodeAsyc("fwNoSuchTemplate",
                    [&](const ResMgr::TemplatePtr& t) { answers.push_back(t != nullptr); });
    Frames(1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // The key is present with a null value, which sets "tried and failed" apart from "not asked
    // for yet".
    ASSERT_TRUE(res.AllNodeDic.contains("fwNoSuchTemplate"));
    EXPECT_EQ(res.AllNodeDic.at("fwNoSuchTemplate"), nullptr);

    // Even once the file exists, the key keeps its empty answer, given at once.
    Write("templates/fwNoSuchTemplate.json", R"({"name": "fwNoSuchTemplate"})");
    res.GetNodeAsyc("fwNoSuchTemplate",
                    [&](const ResMgr::TemplatePtr& t) { answers.push_back(t != nullptr); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(ResMgrTest, ClipsAreCachedLikeTemplatesFailuresIncluded) {
    ResMgr& res = ResMgr::Instance();
    std::vector<std::string> answers;
    // Turns a null clip into "none", so that successes, failures and their order can be read from
    // one list.
    auto note = [&](const ResMgr::ClipPtr& clip) { answers.push_back(clip ? clip->key : "none"); };
    res.GetAudioAsyc("click", note);
    res.GetAudioAsyc("fwNoSuchClip", note);
    EXPECT_TRUE(answers.empty());
    // One frame completes both loads, in the order of the requests.
    Frames(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"click", "none"}));

    res.GetAudioAsyc("click", note);
    res.GetAudioAsyc("fwNoSuchClip", note);
    EXPECT_EQ(answers, (std::vector<std::string>{"click", "none", "click", "none"}));
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(ResMgrTest, ACachedAtlasAnswersEverySpriteAtOnce) {
    ResMgr& res = ResMgr::Instance();
    std::vector<std::string> answers;
    auto note = [&](const ResMgr::SpritePtr& sprite) { answers.push_back(sprite ? sprite->name : "none"); };
    // Asking for one sprite loads the whole atlas, here the folder "ui" with the coin and the gem.
    res.GetSpriteAsyc("coin", note, "ui");
    Frames(1);
    ASSERT_EQ(answers, std::vector<std::string>{"coin"});
    ASSERT_TRUE(res.SpriteAtlasDic.contains("ui"));

    res.GetSpriteAsyc("gem", note, "ui");
    res.GetSpriteAsyc("coin", note, "ui");
    // A sprite missing from a cached atlas is answered with null at once and starts no load.
    res.GetSpriteAsyc("fwNoSuchSprite", note, "ui");
    EXPECT_EQ(answers, (std::vector<std::string>{"coin", "gem", "coin", "none"}));
    EXPECT_EQ(Pending(), 0u);
}

TEST_F(ResMgrTest, ASpriteKeepsItsAtlasAlive) {
    ResMgr& res = ResMgr::Instance();
    std::vector<ResMgr::SpritePtr> sprites;
    // Two loads: the second atlas is not cached, yet its sprite stays valid while held.
    for (int i = 0; i < 2; ++i)
        res.GetSpriteAsyc(
            "coin", [&](const ResMgr::SpritePtr& s) { sprites.push_back(s); }, "ui");
    Frames(1);
    ASSERT_EQ(sprites.size(), 2u);
    ASSERT_TRUE(sprites[1]);
    EXPECT_EQ(sprites[1]->name, "coin");
    EXPECT_FLOAT_EQ(sprites[1]->width, 40);
    // The cached atlas owns the first sprite. The second belongs to another atlas that the cache
    // did not keep, so only the held sprite pointer keeps that one in memory.
    EXPECT_EQ(res.SpriteAtlasDic.at("ui")->Find("coin"), sprites[0].get());
}

TEST_F(ResMgrTest, AFailedAtlasIsNotAnsweredNorCachedAndIsTriedAgain) {
    ResMgr& res = ResMgr::Instance();
    int answers = 0;
    res.GetSpriteAsyc(
        "hero", [&](const ResMgr::SpritePtr&) { ++answers; }, "fwLateAtlas");
    Frames(1);
    // A caller hears nothing when the atlas fails, not even a null sprite, so it must not wait for
    // an answer.
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(res.SpriteAtlasDic.contains("fwLateAtlas"));

    // The failure left no entry behind, so a request made after the file appears starts a fresh
    // load and finds it.
    Write("atlases/fwLateAtlas/hero.svg", Svg(10, 10));
    ResMgr::SpritePtr hero;
    res.GetSpriteAsyc(
        "hero", [&](ResMgr::SpritePtr s) { hero = std::move(s); }, "fwLateAtlas");
    EXPECT_EQ(Pending(), 1u);
    Frames(1);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->atlas, "fwLateAtlas");
    EXPECT_TRUE(res.SpriteAtlasDic.contains("fwLateAtlas"));
}

TEST_F(ResMgrTest, LoadManagerStartsANewLoadEveryCall) {
    std::vector<std::shared_ptr<eng::TextAsset>> answers;
    for (int i = 0; i < 2; ++i)
        LoadManager::Instance().LoadAssetAsync<eng::TextAsset>(
            "fwTable", [&](const std::shared_ptr<eng::TextAsset>& t) { answers.push_back(t); });
    EXPECT_EQ(Pending(), 2u);
    Frames(1);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(answers[0] && answers[1]);
    // Two calls give two objects with the same text. A caller that wants to share an asset has to
    // hold on to the pointer itself.
    EXPECT_NE(answers[0], answers[1]);
    EXPECT_EQ(answers[0]->text, "[1, 2]");
}

TEST_F(ResMgrTest, LoadManagerLoadJoinsPathAndNameAndLoadsAtOnce) {
    // The two parts are joined without a separator, "fw" + "Table" = "fwTable", so a slash has to
    // be part of the path if one is needed. No frame is run, as this load finishes within the
    // call.
    auto table = LoadManager::Instance().Load<eng::TextAsset>("fw", "Table");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->key, "fwTable");
    EXPECT_EQ(LoadManager::Instance().Load<eng::TextAsset>("fw", "Missing"), nullptr);
}

TEST_F(ResMgrTest, ALoadThatCompletesAfterTheManagerIsGoneDoesNothing) {
    int answers = 0;
    ResMgr::Instance().GetNodeAsyc("Hud", [&](const ResMgr::TemplatePtr&) { ++answers; });
    // The manager goes away while its load is still pending. The completion in the next frame must
    // neither run the callback nor bring the manager back.
    SingletonRegistry::TearDownAll();
    Frames(1);
    EXPECT_EQ(answers, 0);
    EXPECT_FALSE(ResMgr::HasInstance());
}
