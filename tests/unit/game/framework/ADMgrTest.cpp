// The rewarded-video manager: how a panel's request turns into its callbacks, the toast when no
// video is ready, and the application keys that come from a setting and never show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ads/HouseAdSdk.h"
#include "engine/assets/AssetSystem.h"
#include "engine/base/Log.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/Label.h"
#include "game/framework/ADMgr.h"
#include "game/framework/MsgMgr.h"
#include "support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
using Outcome = eng::HouseAdSdk::Outcome;

// RequestVideo shows this text from the play-failure slot, so finding it in Toasts() means that
// slot has run.
const std::string kNoReward = "未获得奖励，请重试";
// The first three names stand in the order app id, app key, placement id.
// EachKeyCanComeFromTheEnvironment indexes this array and its own value array with the same
// number, so a new order here has to be matched there.
const char* const kKeyEnvs[] = {ADMgr::kAppIdEnv, ADMgr::kAppKeyEnv, ADMgr::kPlacementIdEnv,
                                ADMgr::kSkipCountdownEnv};

// At 60 frames a second, the 1 s load takes 60 frames and the 5 s countdown 300, so both constants
// leave two frames to spare. They go with the seconds set in UseQuickHouseAd and must change
// together with them.
constexpr int kLoadFrames = 62;    // a little over the 1 s load of these tests
constexpr int kVideoFrames = 302;  // a little over the 5 s countdown

// Stands for a phone SDK: writes down what the manager asks and raises events on demand.
class RecordingSdk : public eng::RewardedVideoSdk {
public:
    // The three lists keep order and duplicates, so comparing a whole list also checks how often
    // the call was made.
    std::vector<std::pair<std::string, std::string>> inits;
    std::vector<std::string> placements;
    std::vector<std::string> shows;
    // With this true, a placement counts as loaded as soon as it is registered, and no frames have
    // to pass.
    bool ready = true;

    void Init(const std::string& appId, const std::string& appKey) override {
        inits.emplace_back(appId, appKey);
    }
    // Ids are appended rather than replaced, so registering the same placement twice shows up as
    // two entries.
    void AddAutoLoadPlacements(const std::vector<std::string>& ids) override {
        placements.insert(placements.end(), ids.begin(), ids.end());
    }
    // Both conditions must hold: the switch is on and the manager has registered this very id. A
    // wrong id is therefore not ready even while the switch is on.
    bool IsAutoLoadReady(const std::string& id) const override {
        return ready && std::find(placements.begin(), placements.end(), id) != placements.end();
    }
    // Showing only records the id. No end or close event follows unless the test raises one.
    void ShowAutoLoadVideo(const std::string& id) override { shows.push_back(id); }

    using RewardedVideoSdk::RaiseClose;
    using RewardedVideoSdk::RaiseLoad;
    using RewardedVideoSdk::RaiseLoadFail;
    using RewardedVideoSdk::RaiseVideoEnd;
    using RewardedVideoSdk::RaiseVideoFail;
};

// Every text value a component shows in the automation tree.
class TextCollector : public eng::PropertyWriter {
public:
    std::vector<std::string> texts;
    void Set(std::string_view, bool) override {}
    void Set(std::string_view, int) override {}
    void Set(std::string_view, float) override {}
    // The text is copied because a view does not own its characters, and the collected texts are
    // searched long after Describe has returned.
    void Set(std::string_view, std::string_view v) override { texts.emplace_back(v); }
    void Set(std::string_view, eng::Vec2) override {}
    void Set(std::string_view, eng::Vec3) override {}
    void Set(std::string_view, eng::Color) override {}
};

// All three strings are empty when ShippedKeys could not read the file.
struct Keys {
    std::string appId, appKey, placementId;
};

// Reads the expected keys straight from the settings file instead of asking the manager, so a test
// compares what reached the SDK with an independent source.
Keys ShippedKeys() {
    eng::AssetSystem& assets = eng::AssetSystem::Instance();
    std::optional<std::string> path = assets.ResolveShipped(ADMgr::kKeysFile);
    std::string text, error;
    if (!path || !assets.ReadFile(*path, text, error)) return {};
    // The last argument turns parse exceptions off: broken text gives a discarded value, which is
    // not an object and so ends in empty Keys.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return {};
    // An absent member becomes an empty string. A member that is present must be text, since
    // value() throws when the type does not match.
    return {j.value("appId", ""), j.value("appKey", ""), j.value("placementId", "")};
}

}  // namespace

// The environment and the asset roots belong to the process and outlive a test. This fixture
// therefore saves both, starts each test with the key variables unset and the house ad on short
// times, and puts everything back at the end.
class ADMgrTest : public GameFixture {
protected:
    // The variables are cleared before the base set-up, so nothing started there can pick up keys
    // from the shell that runs the tests. The house ad gets its times last, on the manager the
    // base set-up has left in place.
    void SetUp() override {
        for (const char* name : kKeyEnvs) {
            // The value is copied before unsetenv, after which the pointer from getenv may no
            // longer be valid. A variable that was not set gets no entry, and TearDown takes the
            // missing entry as the order to unset it again.
            if (const char* v = std::getenv(name)) savedEnv[name] = v;
            unsetenv(name);
        }
        savedRoots = eng::AssetSystem::Instance().Roots();
        GameFixture::SetUp();
        UseQuickHouseAd();
    }
    // A clean start within one test, the keys in the environment left as they are.
    void Restart() {
        // The base methods are called by name on purpose. This class's own SetUp would save the
        // test's variables over the outer ones and then unset them.
        GameFixture::TearDown();
        GameFixture::SetUp();
        UseQuickHouseAd();
    }
    static void UseQuickHouseAd() {
        eng::HouseAdSdk::Settings s;
        // These seconds are what kLoadFrames and kVideoFrames are counted from.
        s.loadSeconds = 1;
        s.videoSeconds = 5;
        Ads().HouseAd()->SetSettings(s);
    }
    void TearDown() override {
        // The game goes down first, while the test's roots are still in place. The roots are put
        // back before the folder is deleted, so they do not point at a folder that is gone.
        GameFixture::TearDown();
        eng::AssetSystem::Instance().SetRoots(savedRoots);
        for (const char* name : kKeyEnvs) {
            auto it = savedEnv.find(name);
            if (it != savedEnv.end())
                setenv(name, it->second.c_str(), 1);
            else
                unsetenv(name);
        }
        // The path stays empty in tests that wrote no keys file, and then there is nothing to
        // delete.
        if (!folder.empty()) fs::remove_all(folder);
    }

    static ADMgr& Ads() { return ADMgr::Instance(); }
    // The pointer is used without a check, so this is for tests that keep the house ad and do not
    // install RecordingSdk.
    static eng::HouseAdSdk& House() { return *Ads().HouseAd(); }
    // Taking the toasts also empties the list, so each check sees just those shown since the one
    // before. Several tests use a second call to show that nothing more was said.
    static std::vector<std::string> Toasts() { return MsgMgr::Instance().TakeShown(); }

    // A started manager over the house ad, with a video ready to show.
    void StartWithVideo() {
        Ads().Init();
        // A failed ASSERT in a helper leaves the helper only; the calling test goes on.
        ASSERT_TRUE(Ads().Available());
        // Forcing Ready ends the load that Init began, so one frame is enough instead of the 60 of
        // a normal load.
        House().ForceNext(Outcome::Ready);
        Frames(1);
    }
    void SkipCountdown() {
        // Changes a copy of the current settings, so the 1 s load and the 5 s video stay as
        // UseQuickHouseAd set them.
        eng::HouseAdSdk::Settings s = House().GetSettings();
        s.skipCountdown = true;
        House().SetSettings(s);
    }
    RecordingSdk& UseRecordingSdk() {
        auto sdk = std::make_unique<RecordingSdk>();
        // The reference is taken before ownership moves to the manager. Moving the pointer does
        // not move the object, so the reference holds for as long as the manager keeps this SDK.
        // Call this before Init, because Init hands the keys and the placement to the SDK that is
        // installed at that moment.
        RecordingSdk& raw = *sdk;
        Ads().UseSdk(std::move(sdk));
        return raw;
    }

    // What every panel does to ask for a video: drop the old callbacks, register its reward and
    // the failure toast, and play.
    static void RequestVideo(int& rewards) {
        ADMgr& ads = Ads();
        // Release empties the load-failure and close slots as well, so a close callback has to be
        // registered after RequestVideo to survive it.
        ads.Release();
        // The counter is captured by reference and the slot stays filled after use, so the counter
        // must live until the slot is released or the last event has been delivered.
        ads.RegisterAdVideoEndEvent([&rewards] { ++rewards; });
        ads.RegisterAdVideoPlayFailEvent([] { MsgMgr::Instance().ShowMsg(kNoReward); });
        // Playing comes last because the callbacks have to be in place before an event can arrive.
        // A refused request leaves them registered.
        ads.PlayAdv();
    }

    // A folder of asset files that replaces the shipped ones (as roots) or overlays them.
    std::string WriteKeysFolder(const std::string& text) {
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder.
        folder = fs::temp_directory_path() / ("sc-ads-test-" + std::to_string(::getpid()));
        fs::create_directories(folder / "config");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the path is returned.
        std::ofstream(folder / "config" / "ads.json") << text;
        return folder.string();
    }

    std::map<std::string, std::string> savedEnv;
    std::vector<std::string> savedRoots;
    fs::path folder;
};

// --- what the panels get

TEST_F(ADMgrTest, TwoRequestsInARowGrantOnlyTheSecond) {
    StartWithVideo();
    SkipCountdown();
    // With no countdown and a forced Complete, the end event arrives on the next frame. By then
    // the second request has replaced the callbacks, so the single event leaves first at 0 and
    // second at 1.
    House().ForceNext(Outcome::Complete);
    int first = 0, second = 0;
    RequestVideo(first);
    ASSERT_TRUE(House().Showing());
    RequestVideo(second);  // before the first video has reported anything
    EXPECT_EQ(Toasts(), (std::vector<std::string>{ADMgr::kNotLoadedMsg})) << "one video at a time";
    Frames(1);
    EXPECT_EQ(first, 0) << "the second Release dropped the first panel's reward";
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(ADMgrTest, PlayAdvWithNothingLoadedShowsTheToastAndKeepsTheNewCallbacks) {
    Ads().Init();
    // Forced after Init, this outcome falls on the load already under way. The request below comes
    // before that load has ended and finds no video.
    House().ForceNext(Outcome::Unavailable);
    int rewards = 0;
    RequestVideo(rewards);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{ADMgr::kNotLoadedMsg}));
    EXPECT_FALSE(House().Showing());
    Frames(2 * kLoadFrames);  // the forced load failure, then a video loads on its own
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Toasts().empty()) << "a load failure is not a play failure";
    // The slots are looked at directly: neither the refusal nor the later load failure may have
    // emptied them.
    EXPECT_TRUE(Ads().onAdVideoEndEventHandler);
    EXPECT_TRUE(Ads().onAdVideoPlayFailHandler);

    // The callbacks are still in place: playing again, without registering, pays this panel.
    ASSERT_TRUE(House().IsAutoLoadReady(ShippedKeys().placementId));
    SkipCountdown();
    // The video is loaded by now, so this forced outcome applies to the play and not to a load.
    House().ForceNext(Outcome::Complete);
    Ads().PlayAdv();
    Frames(1);
    EXPECT_EQ(rewards, 1);
}

// Every way of finding no video ready: the toast, and nothing else.
struct NoVideoCase {
    // Becomes the last part of the test's name, where googletest accepts letters, digits and
    // underscores but no spaces.
    const char* name;
    bool init;
    // Without a value the house ad is left to its normal timing.
    std::optional<Outcome> forced;
    const char* badEnv;  // a malformed key in the environment
};

class ADMgrNoVideoTest : public ADMgrTest, public ::testing::WithParamInterface<NoVideoCase> {};

TEST_P(ADMgrNoVideoTest, ShowsTheNotLoadedToastAndRunsNoCallback) {
    const NoVideoCase& c = GetParam();
    // Set before Init, which is when the manager reads its keys. The text has spaces and letters
    // outside the hexadecimal digits.
    if (c.badEnv) setenv(c.badEnv, "not a key", 1);
    if (c.init) Ads().Init();
    if (c.forced) House().ForceNext(*c.forced);
    int rewards = 0, closes = 0;
    Ads().RegisterAdVideoClosedEvent([&closes] { ++closes; });
    RequestVideo(rewards);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{ADMgr::kNotLoadedMsg}));
    EXPECT_FALSE(House().Showing());
    // Ten frames give a late event the chance to run a callback, yet stay far below the 60 of a
    // load, so the case of the first load is still loading when the counts are checked.
    Frames(10);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(Toasts().empty());
}

// The malformed-key case also forces Ready, so a missing video cannot be the reason for its toast;
// the key alone is.
INSTANTIATE_TEST_SUITE_P(
    ADMgr, ADMgrNoVideoTest,
    ::testing::Values(NoVideoCase{"beforeTheStart", false, std::nullopt, nullptr},
                      NoVideoCase{"whileTheFirstVideoLoads", true, std::nullopt, nullptr},
                      NoVideoCase{"whenLoadingFails", true, Outcome::Unavailable, nullptr},
                      NoVideoCase{"withAMalformedKey", true, Outcome::Ready, ADMgr::kAppKeyEnv}),
    [](const ::testing::TestParamInfo<NoVideoCase>& p) { return p.param.name; });

TEST_F(ADMgrTest, FailedVideoRunsThePlayFailureCallbackAndGrantsNothing) {
    StartWithVideo();
    // A video is already loaded, so the request is accepted and the forced failure hits the play
    // itself.
    House().ForceNext(Outcome::Fail);
    int rewards = 0;
    RequestVideo(rewards);
    EXPECT_TRUE(Toasts().empty()) << "the failure arrives from the SDK, not inside the request";
    Frames(1);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{kNoReward}));
    EXPECT_EQ(rewards, 0);
}

// Closing before the end, forced or by the player's tap on the close button: no reward.
class ADMgrEarlyCloseTest : public ADMgrTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ADMgrEarlyCloseTest, GivesNoRewardAndNoMessage) {
    bool playerCloses = GetParam();
    StartWithVideo();
    // Only one of the two causes is set up in each run. Without a forced outcome the video runs
    // its normal countdown until the tap.
    if (!playerCloses) House().ForceNext(Outcome::Close);
    int rewards = 0, closes = 0;
    RequestVideo(rewards);
    // Registered after RequestVideo, whose Release would have emptied the slot. This is early
    // enough because the close is reported in a later frame.
    Ads().RegisterAdVideoClosedEvent([&closes] { ++closes; });
    if (playerCloses) {
        // 120 frames are 2 s of the 5 s countdown, so the tap lands well before the reward is due.
        Frames(120);
        ASSERT_NE(House().Overlay(), nullptr);
        eng::PointerInput input(*scene);
        input.Click(House().Overlay()->FindInDescendants(eng::HouseAdSdk::kCloseName));
    }
    // Runs longer than a whole countdown, so a reward that was merely late, or a second close
    // event, would still be counted.
    Frames(kVideoFrames);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Toasts().empty());
    EXPECT_FALSE(House().Showing());
}

INSTANTIATE_TEST_SUITE_P(ADMgr, ADMgrEarlyCloseTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "byThePlayer" : "forced";
                         });

TEST_F(ADMgrTest, RewardComesWhenTheVideoEndsWithoutWaitingForTheClose) {
    StartWithVideo();
    std::vector<std::string> order;
    // Registers by hand instead of through RequestVideo, so that both callbacks write into one
    // list and their order can be compared.
    Ads().Release();
    Ads().RegisterAdVideoEndEvent([&order] { order.push_back("reward"); });
    Ads().RegisterAdVideoClosedEvent([&order] { order.push_back("closed"); });
    Ads().PlayAdv();
    // 292 frames are short of the 300 of the countdown, and the ten that follow bring the total to
    // 302, just past it. The reward must fall in that gap.
    Frames(kVideoFrames - 10);
    EXPECT_TRUE(order.empty()) << "the countdown is still running";
    Frames(10);
    EXPECT_EQ(order, (std::vector<std::string>{"reward"}));
    // Up to here the overlay has stayed open after the reward; closing it adds its own event and
    // does not pay again.
    House().CloseVideo();
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"reward", "closed"}));
}

TEST_F(ADMgrTest, SlotsStayFilledAfterUseUntilReleased) {
    StartWithVideo();
    SkipCountdown();
    int rewards = 0;
    RequestVideo(rewards);
    Frames(1);
    House().CloseVideo();
    // Closing frees the house ad to load again, and 62 frames let that load finish, so the next
    // PlayAdv finds a video.
    Frames(kLoadFrames);
    ASSERT_EQ(rewards, 1);
    EXPECT_TRUE(Ads().onAdVideoEndEventHandler) << "a slot is not emptied after use";

    Ads().PlayAdv();  // a second video with the same registration pays again
    Frames(1);
    House().CloseVideo();
    Frames(kLoadFrames);
    EXPECT_EQ(rewards, 2);

    // RequestVideo filled the other two slots. With these two all four are full, so the checks
    // below show that Release empties each of them.
    Ads().RegisterAdLoadFailEvent([] {});
    Ads().RegisterAdVideoClosedEvent([] {});
    Ads().Release();
    EXPECT_FALSE(Ads().onAdLoadFailHandler);
    EXPECT_FALSE(Ads().onAdVideoEndEventHandler);
    EXPECT_FALSE(Ads().onAdVideoPlayFailHandler);
    EXPECT_FALSE(Ads().onAdVideoClosedEventHandler);
    // The last load has left a video ready, so this one really plays and its end and close events
    // meet empty slots.
    Ads().PlayAdv();
    Frames(1);
    House().CloseVideo();
    Frames(1);
    EXPECT_EQ(rewards, 2) << "after Release a video pays no one";
}

TEST_F(ADMgrTest, LateEventRunsTheCallbackOfTheLastPanelThatAsked) {
    StartWithVideo();
    int mainPanel = 0, rallyPanel = 0;
    RequestVideo(mainPanel);
    // After 2 s the first video has about 3 s left, so the next request finds the house ad busy.
    Frames(120);
    // The player has moved on and another panel asks while the first video still plays: it is
    // refused, but its callbacks are the ones in place when the first video ends.
    RequestVideo(rallyPanel);
    EXPECT_EQ(Toasts(), (std::vector<std::string>{ADMgr::kNotLoadedMsg}));
    // Together with the 120 frames before, this makes 422, well past the 300 at which the first
    // video ends. Its one end event pays the panel registered last: mainPanel stays 0 and
    // rallyPanel becomes 1.
    Frames(kVideoFrames);
    EXPECT_EQ(mainPanel, 0);
    EXPECT_EQ(rallyPanel, 1);
}

TEST_F(ADMgrTest, BackgroundLoadFailureRunsTheLoadFailureCallbackAndLoadingGoesOn) {
    Ads().Init();
    int loadFailures = 0;
    Ads().RegisterAdLoadFailEvent([&loadFailures] { ++loadFailures; });
    House().ForceNext(Outcome::Unavailable);
    // The first 62 frames cover the load that is forced to fail. The next 62 cover a load that
    // succeeds, so the count must stay at 1.
    Frames(kLoadFrames);
    EXPECT_EQ(loadFailures, 1);
    Frames(kLoadFrames);
    EXPECT_EQ(loadFailures, 1);
    int rewards = 0;
    // This releases the load-failure callback, which is why the failures were counted before it.
    RequestVideo(rewards);
    EXPECT_TRUE(House().Showing()) << "the SDK kept loading on its own";
    EXPECT_TRUE(Toasts().empty());
}

// Each SDK event runs its own slot and no other; a load runs none.
struct SdkEventCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. They
    // can call the Raise methods through the using lines of RecordingSdk.
    void (*raise)(RecordingSdk&, const std::string& placementId);
    const char* slot;  // the slot that runs, or null
};

class ADMgrSdkEventTest : public ADMgrTest, public ::testing::WithParamInterface<SdkEventCase> {};

TEST_P(ADMgrSdkEventTest, RunsOnlyItsOwnSlot) {
    const SdkEventCase& c = GetParam();
    RecordingSdk& sdk = UseRecordingSdk();
    Ads().Init();
    // Init has subscribed the manager to this SDK exactly once; two listeners would double every
    // event below.
    ASSERT_EQ(sdk.ListenerCount(), 1u);
    std::vector<std::string> ran;
    Ads().RegisterAdLoadFailEvent([&ran] { ran.push_back("loadFail"); });
    Ads().RegisterAdVideoEndEvent([&ran] { ran.push_back("videoEnd"); });
    Ads().RegisterAdVideoPlayFailEvent([&ran] { ran.push_back("playFail"); });
    Ads().RegisterAdVideoClosedEvent([&ran] { ran.push_back("closed"); });
    // Raised twice to show that a slot is not used up. The videoEnd case must leave videoEnd,
    // videoEnd in the list, while the load case leaves it empty.
    c.raise(sdk, ShippedKeys().placementId);
    c.raise(sdk, ShippedKeys().placementId);
    std::vector<std::string> expected;
    if (c.slot) expected = {c.slot, c.slot};
    EXPECT_EQ(ran, expected) << "and a slot serves every event, not just the first";
}

INSTANTIATE_TEST_SUITE_P(
    ADMgr, ADMgrSdkEventTest,
    ::testing::Values(SdkEventCase{"load", [](RecordingSdk& s, const std::string& id) { s.RaiseLoad(id); },
                                   nullptr},
                      SdkEventCase{"loadFailure",
                                   [](RecordingSdk& s, const std::string& id) {
                                       s.RaiseLoadFail(id, {7, "x"});
                                   },
                                   "loadFail"},
                      SdkEventCase{"videoEnd",
                                   [](RecordingSdk& s, const std::string& id) {
                                       s.RaiseVideoEnd(id, {id, "n", true});
                                   },
                                   "videoEnd"},
                      SdkEventCase{"videoFailure",
                                   [](RecordingSdk& s, const std::string& id) {
                                       s.RaiseVideoFail(id, {8, "x"});
                                   },
                                   "playFail"},
                      SdkEventCase{"close",
                                   [](RecordingSdk& s, const std::string& id) {
                                       s.RaiseClose(id, {id, "n", false});
                                   },
                                   "closed"}),
    [](const ::testing::TestParamInfo<SdkEventCase>& p) { return p.param.name; });

TEST_F(ADMgrTest, PlayAdvShowsThePlacementOnlyWhenTheSdkSaysReady) {
    RecordingSdk& sdk = UseRecordingSdk();
    Ads().Init();
    // Init has registered the placement by now, so this switch alone decides whether the video is
    // shown.
    sdk.ready = false;
    Ads().PlayAdv();
    EXPECT_TRUE(sdk.shows.empty());
    EXPECT_EQ(Toasts(), (std::vector<std::string>{ADMgr::kNotLoadedMsg}));
    sdk.ready = true;
    Ads().PlayAdv();
    // One entry means that the refused request showed nothing, and its value that the id shown is
    // the one registered.
    EXPECT_EQ(sdk.shows, (std::vector<std::string>{ShippedKeys().placementId}));
    EXPECT_TRUE(Toasts().empty());
}

// --- the keys

TEST_F(ADMgrTest, KeysFromTheShippedSettingStartTheSdkOnce) {
    Keys shipped = ShippedKeys();
    // Checks the lengths 14, 33 and 14 first. Had the file not been read, the expected keys would
    // be empty strings and the comparisons below would say nothing about the setting.
    ASSERT_EQ(shipped.appId.size(), 14u);
    ASSERT_EQ(shipped.appKey.size(), 33u);
    ASSERT_EQ(shipped.placementId.size(), 14u);
    RecordingSdk& sdk = UseRecordingSdk();
    Ads().Init();
    // The second call must change nothing: one start, one placement and one subscription are
    // expected after both.
    Ads().Init();
    EXPECT_TRUE(Ads().Available());
    EXPECT_EQ(sdk.inits, (std::vector<std::pair<std::string, std::string>>{{shipped.appId, shipped.appKey}}));
    EXPECT_EQ(sdk.placements, (std::vector<std::string>{shipped.placementId}));
    EXPECT_EQ(sdk.ListenerCount(), 1u) << "the events are subscribed once";
}

TEST_F(ADMgrTest, EachKeyCanComeFromTheEnvironment) {
    const Keys shipped = ShippedKeys();
    // Lower-case hexadecimal of 14, 33 and 14 characters, the same lengths as the shipped keys, so
    // the manager has no reason to refuse them.
    const Keys env{"0123456789abcd", "fedcba9876543210fedcba9876543210f", "00112233445566"};
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(kKeyEnvs[which]);
        Restart();
        // Restart leaves the environment alone, so the variable set in the previous round has to
        // be cleared here or two keys would come from the environment at once.
        for (const char* name : kKeyEnvs)
            unsetenv(name);
        // Same order as kKeyEnvs. That array has a fourth name that holds no key, which is why the
        // loop stops at 3.
        const std::string* value[] = {&env.appId, &env.appKey, &env.placementId};
        setenv(kKeyEnvs[which], value[which]->c_str(), 1);
        RecordingSdk& sdk = UseRecordingSdk();
        Ads().Init();
        ASSERT_EQ(sdk.inits.size(), 1u);
        // In round 1, for example, the app key is the one from the environment, while the app id
        // and the placement id must still be the shipped ones. One variable does not switch the
        // others over.
        EXPECT_EQ(sdk.inits[0].first, which == 0 ? env.appId : shipped.appId);
        EXPECT_EQ(sdk.inits[0].second, which == 1 ? env.appKey : shipped.appKey);
        EXPECT_EQ(sdk.placements,
                  (std::vector<std::string>{which == 2 ? env.placementId : shipped.placementId}));
    }
}

// A setting that is missing or malformed: ads are off, and the warning names the setting only.
struct BadKeyCase {
    const char* name;
    const char* env;     // the environment variable given the bad value, or null
    const char* file;    // the text of the keys file, or null for none at all
    const char* secret;  // a value that must not be quoted in the log
    // In the environment cases this is the variable's name, in the file cases the JSON member or
    // the file itself. The warning has to contain it.
    const char* settingNamed;
};

class ADMgrBadKeyTest : public ADMgrTest, public ::testing::WithParamInterface<BadKeyCase> {};

TEST_P(ADMgrBadKeyTest, TurnsAdsOffWithAWarningThatNamesOnlyTheSetting) {
    const BadKeyCase& c = GetParam();
    if (c.env) {
        setenv(c.env, c.secret, 1);
    } else {
        std::string dir = WriteKeysFolder(c.file ? c.file : "");
        // The folder stays as a valid root and only the keys file is taken away, so this case
        // differs from an empty file.
        if (!c.file) fs::remove(fs::path(dir) / "config" / "ads.json");
        // Replaces the roots altogether, so the shipped keys file cannot fill in for the bad one.
        // TearDown puts the saved roots back.
        eng::AssetSystem::Instance().SetRoots({dir});
    }
    RecordingSdk& sdk = UseRecordingSdk();
    // Drops the lines logged so far, leaving those of Init to be examined.
    eng::Log::TakeRecent();
    Ads().Init();
    EXPECT_FALSE(Ads().Available());
    EXPECT_TRUE(sdk.inits.empty());
    EXPECT_TRUE(sdk.placements.empty());

    bool named = false;
    for (const eng::Log::Line& line : eng::Log::TakeRecent()) {
        // One warning that names the setting is enough, but the check for the quoted value covers
        // each line at whatever level.
        named = named ||
                (line.level == eng::LogLevel::Warning && line.text.find(c.settingNamed) != std::string::npos);
        EXPECT_EQ(line.text.find(c.secret), std::string::npos) << line.text;
    }
    EXPECT_TRUE(named) << "no warning names " << c.settingNamed;

    // With ads off a panel's request must still be answered: the usual toast, and no call to show
    // a video.
    int rewards = 0;
    RequestVideo(rewards);
    EXPECT_TRUE(sdk.shows.empty());
    EXPECT_EQ(Toasts(), (std::vector<std::string>{ADMgr::kNotLoadedMsg}));
}

// Each case breaks one rule and keeps the rest. The short and long app keys have 32 and 34 digits
// where 33 are wanted. The upper-case app id has the right 14 characters, and so has the placement
// id that begins with zz. The numeric app id has 14 digits too and is wrong only in being a JSON
// number. Where the placement id is missing, the text that must stay out of the log is the valid
// app key beside it.
INSTANTIATE_TEST_SUITE_P(
    ADMgr, ADMgrBadKeyTest,
    ::testing::Values(
        BadKeyCase{"upperCaseAppIdInTheEnvironment", ADMgr::kAppIdEnv, nullptr, "0123456789ABCD",
                   "SC_AD_APP_ID"},
        BadKeyCase{"shortAppKeyInTheEnvironment", ADMgr::kAppKeyEnv, nullptr,
                   "0123456789abcdef0123456789abcdef", "SC_AD_APP_KEY"},
        BadKeyCase{"placementIdThatIsNotHex", ADMgr::kPlacementIdEnv, nullptr, "zz23456789abcd",
                   "SC_AD_PLACEMENT_ID"},
        BadKeyCase{"longAppKeyInTheFile", nullptr,
                   R"({"appId": "0123456789abcd", "appKey": "0123456789abcdef0123456789abcdef01",
                       "placementId": "00112233445566"})",
                   "0123456789abcdef0123456789abcdef01", "appKey"},
        BadKeyCase{"placementIdMissingFromTheFile", nullptr,
                   R"({"appId": "0123456789abcd", "appKey": "0123456789abcdef0123456789abcdef0"})",
                   "0123456789abcdef0123456789abcdef0", "placementId"},
        BadKeyCase{"appIdThatIsANumber", nullptr,
                   R"({"appId": 12345678901234, "appKey": "0123456789abcdef0123456789abcdef0",
                       "placementId": "00112233445566"})",
                   "12345678901234", "appId"},
        BadKeyCase{"fileThatIsNotJson", nullptr, R"({"appId": "0123456789abcd", )", "0123456789abcd",
                   "config/ads.json"},
        BadKeyCase{"noFileAtAll", nullptr, nullptr, "0123456789abcd", "config/ads.json"}),
    [](const ::testing::TestParamInfo<BadKeyCase>& p) { return p.param.name; });

TEST_F(ADMgrTest, AnOverlayFolderCannotReplaceTheKeys) {
    // Set before Init, so the overlay is already in place when the keys are read. Unlike SetRoots,
    // this leaves the shipped files underneath, and the keys must come from them.
    eng::AssetSystem::Instance().SetOverlay(
        WriteKeysFolder(R"({"appId": "ffffffffffffff", "appKey": "fffffffffffffffffffffffffffffffff",
                            "placementId": "ffffffffffffff"})"));
    RecordingSdk& sdk = UseRecordingSdk();
    Ads().Init();
    ASSERT_EQ(sdk.inits.size(), 1u);
    EXPECT_EQ(sdk.inits[0].first, ShippedKeys().appId);
    EXPECT_EQ(sdk.placements, (std::vector<std::string>{ShippedKeys().placementId}));
}

TEST_F(ADMgrTest, KeysNeverReachTheLogTheToastsOrTheScreen) {
    const Keys env{"0123456789abcd", "fedcba9876543210fedcba9876543210f", "00112233445566"};
    const Keys shipped = ShippedKeys();
    // The shipped round has to come first: SetUp has cleared the variables, and nothing unsets
    // them again once the second round has set them.
    for (bool fromEnv : {false, true}) {
        SCOPED_TRACE(fromEnv ? "keys from the environment" : "keys from the shipped file");
        Restart();
        if (fromEnv) {
            setenv(ADMgr::kAppIdEnv, env.appId.c_str(), 1);
            setenv(ADMgr::kAppKeyEnv, env.appKey.c_str(), 1);
            setenv(ADMgr::kPlacementIdEnv, env.placementId.c_str(), 1);
        }
        const Keys& keys = fromEnv ? env : shipped;
        std::vector<std::string> shown;

        // Every outcome once: a failed load, a failed play, an early close, a full video.
        Ads().Init();
        Ads().RegisterAdLoadFailEvent([] {});
        // 124 frames hold two loads: the forced one fails, the next succeeds and gives the
        // requests below a video.
        House().ForceNext(Outcome::Unavailable);
        Frames(2 * kLoadFrames);
        int rewards = 0;
        // Each forced outcome belongs to the request right after it. The failed and the closed
        // video pay nothing, so the full one alone brings rewards to 1.
        House().ForceNext(Outcome::Fail);
        RequestVideo(rewards);
        Frames(1);
        House().ForceNext(Outcome::Close);
        RequestVideo(rewards);
        Frames(1);
        House().ForceNext(Outcome::Ready);
        RequestVideo(rewards);
        // Lets the whole countdown pass. The overlay stays open after the reward, so its texts are
        // still in the scene for the walk below.
        Frames(kVideoFrames);
        ASSERT_NE(House().Overlay(), nullptr);
        // What the player sees on the overlay and what the automation tree tells of the scene.
        std::vector<eng::Node*> stack{scene->Root()};
        TextCollector tree;
        // Visits every node under the root with an explicit stack. Node names are collected along
        // with the components' texts, because the automation tree can show both.
        while (!stack.empty()) {
            eng::Node* at = stack.back();
            stack.pop_back();
            tree.texts.push_back(at->Name());
            for (const auto& c : at->Components())
                c->Describe(tree);
            for (const auto& child : at->Children())
                stack.push_back(child.get());
        }
        House().CloseVideo();
        Frames(1);
        EXPECT_EQ(rewards, 1);
        RequestVideo(rewards);  // nothing loaded: the toast

        std::vector<std::string> toasts = Toasts();
        // The failed play gives the first toast and the last request the second. The early close
        // and the full video add none.
        EXPECT_EQ(toasts, (std::vector<std::string>{kNoReward, ADMgr::kNotLoadedMsg}));
        std::vector<eng::Log::Line> lines = eng::Log::TakeRecent();
        // An empty log would pass the search below without proving anything.
        EXPECT_FALSE(lines.empty());
        for (const std::string& secret : {keys.appId, keys.appKey, keys.placementId}) {
            for (const eng::Log::Line& line : lines)
                EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
            for (const std::string& text : toasts)
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
            for (const std::string& text : tree.texts)
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
        }
        // Guards the search in the same way: a text known to be on the overlay must be among those
        // collected.
        EXPECT_NE(std::find(tree.texts.begin(), tree.texts.end(), "关闭"), tree.texts.end())
            << "the overlay's texts were read";
    }
}

TEST_F(ADMgrTest, SdkMessagesThatQuoteThePlacementAreNotLogged) {
    RecordingSdk& sdk = UseRecordingSdk();
    Ads().Init();
    const std::string id = ShippedKeys().placementId;
    // Clears what Init logged, so the loop below looks at the lines of these two events.
    eng::Log::TakeRecent();
    // The id is put into the SDK's own message, so logging that message unchanged would expose it.
    // No callbacks are registered, so both events also meet empty slots.
    sdk.RaiseLoadFail(id, {3, "no fill for placement " + id});
    sdk.RaiseVideoFail(id, {4, "placement " + id + " could not play"});
    for (const eng::Log::Line& line : eng::Log::TakeRecent())
        EXPECT_EQ(line.text.find(id), std::string::npos) << line.text;
}
