// The house ad: background loading, the full-screen video overlay with its countdown and close
// button, events delivered only from the frame loop, and the outcomes tests and automation force.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/HouseAdSdk.h"
#include "engine/host/EngineComponents.h"
#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace {

using Outcome = eng::HouseAdSdk::Outcome;

// The last test searches the log and the overlay's texts for these three values, so they must be
// distinctive enough not to turn up there by chance.
const std::string kPlacement = "b5f0c0ffee1234";
const std::string kAppId = "a1b2c3d4e5f607";
const std::string kAppKey = "0123456789abcdef0123456789abcdef0";

// At 60 frames a second, 62 frames are about 1.03 s and 302 about 5.03 s. The spare frames absorb
// rounding in the summed frame times; changing loadSeconds or videoSeconds in SetUp means changing
// these too.
constexpr int kLoadFrames = 62;    // a little over the 1 s load of these tests
constexpr int kVideoFrames = 302;  // a little over the 5 s countdown

}  // namespace

// Gives each test a scene with a canvas, settings with short times, and a recorder that turns
// listener calls into short words. Tests drive the SDK, run frames and compare the words taken
// since the last check.
class HouseAdSdkTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        eng::RegisterEngineComponents();
        // The overlay is expected under this canvas, which therefore exists before an SDK is
        // started. Its scale makes 100 canvas units one world unit.
        canvas = scene->CreateNode("Canvas");
        canvas->SetLocalScale({0.01f, 0.01f, 1});
        canvas->AddComponent<eng::Camera>();
        settings.loadSeconds = 1;
        settings.videoSeconds = 5;
    }
    void TearDown() override {
        // The SDK goes first, while the scene holding its host and overlay still exists.
        sdk.reset();
        eng::Time::timeScale = 1;
        EngineFixture::TearDown();
    }

    // A started SDK with the placement registered, its events written down in `events`.
    eng::HouseAdSdk& Start() {
        // Tests that need other settings change them before calling Start, or hand them over later
        // through SetSettings.
        sdk = std::make_unique<eng::HouseAdSdk>(settings);
        eng::RewardedVideoListener l;
        l.onLoad = [this](const std::string& id) { Record("load", id); };
        l.onLoadFail = [this](const std::string& id, const eng::AdError&) { Record("loadFail", id); };
        l.onVideoEnd = [this](const std::string& id, const eng::AdRewardInfo&) { Record("end", id); };
        l.onVideoFail = [this](const std::string& id, const eng::AdError& e) {
            Record("fail", id);
            // TakeEvents does not clear these codes, so they add up over a whole test.
            failCodes.push_back(e.code);
        };
        l.onClose = [this](const std::string& id, const eng::AdRewardInfo& info) {
            // The reward flag is folded into the word, so comparing the event lists also checks
            // whether a close was rewarded.
            Record(info.rewarded ? "close+reward" : "close", id);
        };
        sdk->Subscribe(l);
        sdk->Init(kAppId, kAppKey);
        sdk->AddAutoLoadPlacements({kPlacement});
        return *sdk;
    }
    void Record(const std::string& what, const std::string& id) {
        // The usual placement is left out to keep expectations short; an event for another one
        // shows up as, for example, "load@" and its id.
        events.push_back(id == kPlacement ? what : what + "@" + id);
    }
    // Hands over the events and empties the list, so each check sees just what happened since the
    // one before.
    std::vector<std::string> TakeEvents() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    bool Ready() const { return sdk->IsAutoLoadReady(kPlacement); }
    void Show() { sdk->ShowAutoLoadVideo(kPlacement); }
    eng::Node* OverlayPart(const char* name) const {
        eng::Node* overlay = sdk->Overlay();
        return overlay ? overlay->FindInDescendants(name) : nullptr;
    }
    // Asks for activity in the hierarchy, so a part under a hidden parent counts as not showing.
    bool PartShows(const char* name) const {
        eng::Node* n = OverlayPart(name);
        return n && n->ActiveInHierarchy();
    }
    // A missing overlay, a missing label and an inactive node all read as "<hidden>", which cannot
    // be confused with a label whose text is empty.
    std::string CountdownText() const {
        eng::Node* n = OverlayPart(eng::HouseAdSdk::kCountdownName);
        eng::Label* label = n ? n->GetComponent<eng::Label>() : nullptr;
        return label && n->ActiveInHierarchy() ? label->Text() : "<hidden>";
    }

    eng::Node* canvas = nullptr;
    eng::HouseAdSdk::Settings settings;
    std::unique_ptr<eng::HouseAdSdk> sdk;
    std::vector<std::string> events;
    std::vector<int> failCodes;
};

TEST_F(HouseAdSdkTest, AVideoLoadsInTheBackgroundOnlyOnceStartedAndRegistered) {
    // Built by hand because Start would initialise the SDK and register the placement in one go,
    // and this test needs to look between those steps.
    sdk = std::make_unique<eng::HouseAdSdk>(settings);
    int loads = 0;
    eng::RewardedVideoListener l;
    l.onLoad = [&loads](const std::string&) { ++loads; };
    sdk->Subscribe(l);
    sdk->AddAutoLoadPlacements({kPlacement});
    Frames(kLoadFrames);
    EXPECT_FALSE(Ready()) << "nothing loads before the SDK is started";

    sdk->Init("", kAppKey);
    Frames(kLoadFrames);
    EXPECT_FALSE(sdk->Started()) << "an SDK without its application id does not start";
    EXPECT_FALSE(Ready());

    sdk->Init(kAppId, kAppKey);
    EXPECT_FALSE(Ready());
    // 56 frames are about 0.93 s, just short of the one second load; the next six complete the 62.
    Frames(kLoadFrames - 6);
    EXPECT_FALSE(Ready()) << "a load takes its time";
    Frames(6);
    EXPECT_TRUE(Ready());
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(sdk->IsAutoLoadReady("another placement"));
    Frames(kLoadFrames);
    EXPECT_EQ(loads, 1) << "one video is kept loaded, not one per load time";
}

TEST_F(HouseAdSdkTest, ShownVideoCountsDownInRealSecondsThenEndsAndWaitsForTheClose) {
    Start();
    Frames(kLoadFrames);
    // Drops the load event, so later checks see the show alone.
    TakeEvents();
    eng::Time::timeScale = 1.5f;  // the speed-up switch does not shorten a video

    Show();
    ASSERT_NE(sdk->Overlay(), nullptr);
    EXPECT_FALSE(Ready()) << "the shown video is used up";
    EXPECT_EQ(CountdownText(), "5秒");
    EXPECT_TRUE(PartShows(eng::HouseAdSdk::kPlayingName));
    EXPECT_FALSE(PartShows(eng::HouseAdSdk::kEndedName));
    // 61 frames are about 1.02 s. The 3.98 s left read as 4, so the label rounds up.
    Frames(61);
    EXPECT_EQ(CountdownText(), "4秒");
    // Brings the total to 290 frames, about 4.83 s. The remaining 0.17 s still reads as 1, and the
    // end has not been reported.
    Frames(kVideoFrames - 61 - 12);
    EXPECT_EQ(CountdownText(), "1秒");
    EXPECT_TRUE(TakeEvents().empty());
    Frames(12);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"end"}));
    EXPECT_EQ(CountdownText(), "<hidden>") << "an ended video shows no countdown";
    EXPECT_FALSE(PartShows(eng::HouseAdSdk::kPlayingName));
    EXPECT_TRUE(PartShows(eng::HouseAdSdk::kEndedName));
    // Two more seconds pass without an event: the reward is reported with the close, not with the
    // end of the video.
    Frames(120);
    EXPECT_TRUE(sdk->Showing()) << "an ended video waits for the player to close it";
    EXPECT_TRUE(TakeEvents().empty());

    sdk->CloseVideo();
    Frames(1);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"close+reward"}));
    EXPECT_FALSE(sdk->Showing());
    // The show lasted over seven seconds without a load event, so the one second load of the next
    // video starts with the close, not with the show.
    Frames(kLoadFrames);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"load"})) << "the next video loads after a show";
    EXPECT_TRUE(Ready());
}

TEST_F(HouseAdSdkTest, OverlayDrawsAboveEveryPanelAndToastAndTakesEveryTap) {
    // A full-screen panel button and a toast layer like the game's, under the same canvas.
    eng::Node* panel = scene->CreateNode("panelButton", canvas);
    panel->SetLocalPosition({0, 667, 0});
    auto* rect = panel->AddComponent<eng::RectTransform>();
    rect->SetSize({750, 1334});
    rect->SetRaycast(true);
    int panelClicks = 0;
    panel->AddComponent<eng::Button>()->AddListener([&panelClicks] { ++panelClicks; });
    // The overlay has to sort above this layer to win the taps below.
    panel->SetSortingLayer(100);
    eng::PointerInput input(*scene);

    Start();
    sdk->ForceNext(Outcome::Ready);
    Show();
    eng::Node* overlay = sdk->Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(canvas->IsAncestorOf(overlay)) << "the overlay lives in the canvas frame";
    EXPECT_GT(overlay->EffectiveSortingLayer(), 100);
    EXPECT_EQ(input.RaycastAt({0, 60}), overlay) << "the backdrop takes taps beside the panel";
    input.Tap({0, 60});
    input.Tap({0, 667});
    // The point (0, 60) does lie on the panel button, as the last tap of this test shows, so a
    // count of zero means the overlay held the tap back.
    EXPECT_EQ(panelClicks, 0);

    eng::Node* close = OverlayPart(eng::HouseAdSdk::kCloseName);
    ASSERT_NE(close, nullptr);
    eng::Node* text = close->FindChild("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<eng::Label>()->Text(), "关闭");
    // One second into a five second video, so the close that follows is an early one and must
    // bring no reward.
    Frames(60);
    TakeEvents();
    EXPECT_EQ(input.Click(close), close);
    EXPECT_TRUE(TakeEvents().empty()) << "the close is reported from the frame loop, not inside the tap";
    Frames(1);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"close"})) << "closed early: no video end, no reward";
    input.Tap({0, 60});
    EXPECT_EQ(panelClicks, 1) << "once closed, taps reach the panels again";
}

// One forced show outcome: the events it gives (and when), and whether an overlay shows.
struct ForcedShowCase {
    const char* name;
    // Empty when no show outcome is forced; the test then forces a ready video only and lets the
    // show run by the settings.
    std::optional<Outcome> forced;
    bool skipCountdown;
    int quietFrames;  // nothing is reported before these have passed
    int frames;       // everything has been reported once these have passed
    std::vector<std::string> events;
    bool overlayAfter;  // still on screen after those frames
};

// Joins the fixture's helpers with GetParam, so the cases below run through Start, Show and
// TakeEvents like the plain tests.
class HouseAdForcedShowTest : public HouseAdSdkTest, public ::testing::WithParamInterface<ForcedShowCase> {};

TEST_P(HouseAdForcedShowTest, GivesItsEventsFromTheFrameLoopAndIsUsedOnce) {
    const ForcedShowCase& c = GetParam();
    // Has to come before Start, which builds the SDK from these settings.
    settings.skipCountdown = c.skipCountdown;
    Start();
    if (c.forced) {
        sdk->ForceNext(*c.forced);
        EXPECT_TRUE(Ready()) << "forcing a show outcome readies a video";
    } else {
        // Spares the case a load time without deciding how the show will go.
        sdk->ForceNext(Outcome::Ready);
    }
    // Readiness is visible at once, but its load event waits for a frame like the others.
    Frames(1);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"load"}));

    Show();
    // An empty optional never equals Fail, so the unforced case expects an overlay too.
    EXPECT_EQ(sdk->Overlay() != nullptr, c.forced != Outcome::Fail);
    EXPECT_TRUE(TakeEvents().empty()) << "never inside the show call";
    Frames(c.quietFrames);
    EXPECT_TRUE(TakeEvents().empty()) << "too early";
    // Both counts start at the show, so just the difference is run here. For "complete" that is
    // 292 quiet frames, about 4.87 s, and then 10 more.
    Frames(c.frames - c.quietFrames);
    EXPECT_EQ(TakeEvents(), c.events);
    EXPECT_EQ(sdk->Showing(), c.overlayAfter);
    if (c.forced == Outcome::Fail) {
        EXPECT_EQ(failCodes, (std::vector<int>{eng::HouseAdSdk::kErrorForced}));
    }
    // Matters for the case that leaves its overlay up. The close it causes is thrown away, so the
    // list is empty before the next load.
    sdk->CloseVideo();
    Frames(1);
    TakeEvents();

    // The outcome was used up: the next video loads as usual and plays as usual.
    Frames(kLoadFrames);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"load"}));
    // With the skip switched off, one second of play without an event shows that neither the
    // forced outcome nor the skip still applies.
    settings.skipCountdown = false;
    sdk->SetSettings(settings);
    Show();
    Frames(60);
    EXPECT_TRUE(sdk->Showing());
    EXPECT_TRUE(TakeEvents().empty());
}

// Skipping the countdown brings the end forward to the first frame, but a forced close still
// reports no end. Only a forced completion closes by itself after the end; the unforced video
// stays up. The names become part of the test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    HouseAd, HouseAdForcedShowTest,
    ::testing::Values(ForcedShowCase{"fail", Outcome::Fail, false, 0, 1, {"fail"}, false},
                      ForcedShowCase{"close", Outcome::Close, false, 0, 1, {"close"}, false},
                      ForcedShowCase{"closeEvenWhenSkipping", Outcome::Close, true, 0, 1, {"close"}, false},
                      ForcedShowCase{"complete",
                                     Outcome::Complete,
                                     false,
                                     kVideoFrames - 10,
                                     kVideoFrames,
                                     {"end", "close+reward"},
                                     false},
                      ForcedShowCase{
                          "completeAtOnce", Outcome::Complete, true, 0, 1, {"end", "close+reward"}, false},
                      ForcedShowCase{"unforcedSkipping", std::nullopt, true, 0, 1, {"end"}, true}),
    [](const ::testing::TestParamInfo<ForcedShowCase>& p) { return p.param.name; });

TEST_F(HouseAdSdkTest, ForcedUnavailableDropsTheVideoAndTheNextLoadFailsThenLoadingGoesOn) {
    Start();
    Frames(kLoadFrames);
    ASSERT_TRUE(Ready());
    TakeEvents();

    // Takes away a video that was already loaded, so the show fails as not ready instead of
    // opening an overlay.
    sdk->ForceNext(Outcome::Unavailable);
    EXPECT_FALSE(Ready());
    Show();
    Frames(1);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"fail"}));
    EXPECT_EQ(failCodes, (std::vector<int>{eng::HouseAdSdk::kErrorNotReady}));
    EXPECT_EQ(sdk->Overlay(), nullptr);

    // The same forced outcome also uses up the next load. The retry then takes a full load time of
    // its own, hence two separate waits.
    Frames(kLoadFrames);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"loadFail"}));
    EXPECT_FALSE(Ready());
    Frames(kLoadFrames);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"load"})) << "only the forced load fails";
    EXPECT_TRUE(Ready());
}

TEST_F(HouseAdSdkTest, ForcedOutcomeWaitsUntilAVideoCanBeReached) {
    // Forced before the start, a ready video comes with the first load, at once.
    sdk = std::make_unique<eng::HouseAdSdk>(settings);
    sdk->ForceNext(Outcome::Ready);
    sdk->AddAutoLoadPlacements({kPlacement});
    EXPECT_FALSE(Ready());
    sdk->Init(kAppId, kAppKey);
    // No frame runs between Init and this check: the remembered outcome applies as soon as the SDK
    // is started with a placement registered.
    EXPECT_TRUE(Ready());

    // Forced while a video plays, the next one is ready as soon as it closes.
    Show();
    // The video now playing is not touched. The request stays pending for its 30 frames and is met
    // by the close itself, again without a frame in between.
    sdk->ForceNext(Outcome::Ready);
    Frames(30);
    EXPECT_FALSE(Ready());
    sdk->CloseVideo();
    EXPECT_TRUE(Ready());
}

TEST_F(HouseAdSdkTest, OverlayThatDoesNotLoadFailsThePlayAndKeepsTheVideo) {
    settings.overlayTemplate = "NoSuchOverlay";
    Start();
    // A show that cannot open its overlay does not use this up, so the second show below still
    // completes.
    sdk->ForceNext(Outcome::Complete);
    Frames(1);
    TakeEvents();
    Show();
    Frames(1);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"fail"}));
    EXPECT_EQ(failCodes, (std::vector<int>{eng::HouseAdSdk::kErrorNoOverlay}));
    EXPECT_TRUE(Ready());
    EXPECT_TRUE(eng::Log::Contains("NoSuchOverlay"));

    settings.overlayTemplate = "HouseAd";
    // Lets the kept outcome report its end and close within one frame instead of after the
    // countdown.
    settings.skipCountdown = true;
    sdk->SetSettings(settings);
    Show();
    Frames(1);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"end", "close+reward"}))
        << "the forced outcome was kept";
}

TEST_F(HouseAdSdkTest, ShowWhileAnotherPlaysFailsThatShowOnly) {
    Start();
    sdk->ForceNext(Outcome::Ready);
    Show();
    Frames(1);
    TakeEvents();
    sdk->AddAutoLoadPlacements({"second placement"});
    // While the first placement's video plays, this readies the second one, so the refusal below
    // is due to the running show and not to a missing video.
    sdk->ForceNext(Outcome::Ready);
    EXPECT_TRUE(sdk->IsAutoLoadReady("second placement"));
    int busy = 0;
    eng::RewardedVideoListener l;
    l.onVideoFail = [&busy](const std::string& id, const eng::AdError& e) {
        // Counts a failure only when both the placement and the code match, so a refusal for
        // another reason leaves the count at zero.
        busy += id == "second placement" && e.code == eng::HouseAdSdk::kErrorBusy;
    };
    sdk->Subscribe(l);
    sdk->ShowAutoLoadVideo("second placement");
    Frames(1);
    EXPECT_EQ(busy, 1);
    EXPECT_TRUE(sdk->Showing());
    EXPECT_TRUE(sdk->IsAutoLoadReady("second placement")) << "the refused show keeps its video";
}

TEST_F(HouseAdSdkTest, OverlayRemovedBySomeoneElseCountsAsClosed) {
    Start();
    sdk->ForceNext(Outcome::Ready);
    Show();
    Frames(1);
    TakeEvents();
    // Destruction waits for the end of the frame, so the node goes with the first frame and a
    // second is left for the SDK to report it.
    sdk->Overlay()->Destroy();
    Frames(2);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"close"}));
    EXPECT_FALSE(sdk->Showing());
}

TEST_F(HouseAdSdkTest, GoneSdkTakesItsHostAndOverlayAlong) {
    Start();
    sdk->ForceNext(Outcome::Ready);
    Show();
    // NodeRef follows a node without keeping it alive, so it can be asked after the node is gone.
    eng::NodeRef adHost = scene->FindByName(eng::HouseAdSdk::kHostName);
    ASSERT_TRUE(adHost.alive());
    eng::NodeRef close = OverlayPart(eng::HouseAdSdk::kCloseName);
    // This plain pointer can be used after the reset because the overlay's nodes live on until the
    // frame ends; the click must stay ahead of Frames.
    eng::Button* button = close->GetComponent<eng::Button>();
    sdk.reset();
    button->Click();  // a tap on the dying overlay does nothing
    Frames(1);
    EXPECT_FALSE(adHost.alive());
    EXPECT_FALSE(close.alive());
    // Includes the load event of the readied video: no frame ran before the reset, so it was still
    // waiting and is dropped with the SDK.
    EXPECT_TRUE(events.empty());
}

TEST_F(HouseAdSdkTest, NamesOfOutcomesReadBack) {
    // The outcomes are listed by hand, so a new one has to be added here to be covered.
    for (Outcome o : {Outcome::Ready, Outcome::Unavailable, Outcome::Fail, Outcome::Complete, Outcome::Close})
        EXPECT_EQ(eng::HouseAdSdk::OutcomeNamed(eng::HouseAdSdk::NameOf(o)), o) << eng::HouseAdSdk::NameOf(o);
    EXPECT_EQ(eng::HouseAdSdk::OutcomeNamed("win"), std::nullopt);
}

TEST_F(HouseAdSdkTest, TheApplicationKeysAndPlacementNeverReachTheLogOrTheScreen) {
    Start();
    sdk->ForceNext(Outcome::Unavailable);
    // One load time for the forced failure and one for the load that follows it, which the failing
    // show below needs.
    Frames(2 * kLoadFrames);
    sdk->ForceNext(Outcome::Fail);
    Show();
    Frames(1);
    sdk->ForceNext(Outcome::Ready);
    Show();
    // Runs past the countdown but leaves the overlay open, so its texts can still be collected.
    Frames(kVideoFrames);
    // Every text on the overlay.
    std::vector<std::string> shown;
    ASSERT_NE(sdk->Overlay(), nullptr);
    // Walks the whole overlay with its own stack and does not ask whether a node is active, so
    // texts that are currently hidden are collected too.
    std::vector<eng::Node*> stack{sdk->Overlay()};
    while (!stack.empty()) {
        eng::Node* at = stack.back();
        stack.pop_back();
        if (auto* label = at->GetComponent<eng::Label>()) shown.push_back(label->Text());
        for (const auto& child : at->Children())
            stack.push_back(child.get());
    }
    // Without this check and the one on the log lines, the searches below would pass on empty
    // lists.
    EXPECT_FALSE(shown.empty());
    sdk->CloseVideo();
    Frames(1);
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"loadFail", "load", "fail", "load", "end", "close+reward"}));

    std::vector<eng::Log::Line> lines = eng::Log::TakeRecent();
    EXPECT_FALSE(lines.empty());
    for (const std::string& secret : {kAppId, kAppKey, kPlacement}) {
        for (const eng::Log::Line& line : lines)
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
        for (const std::string& text : shown)
            EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
}
