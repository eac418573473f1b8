/*
 * Drives the main panel with taps and checks what it shows, what ends up in DataSave and the
 * store, and which panel, toast or event follows. Most tests start from ShowMain, which builds the
 * scene, shows the panel and empties the toast list, so that later reads hold what the test itself
 * caused. Videos are not played: the tests raise the end or failure event on ADMgr, and the reward
 * comes from the handler that a tap on the offer has registered before. The gift code tests add
 * typing into the code field on top of the same fixture.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "engine/ads/RewardedVideoSdk.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/InputField.h"
#include "game/data/BattleKeys.h"
#include "game/data/Define.h"
#include "game/framework/ADMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "support/MenuFixture.h"

namespace {
const std::string kMain = "MainPanel";

// For lists that may hold other toasts as well; tests that expect nothing else compare the whole
// list instead.
bool Has(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}
}  // namespace

class MainPanelTest : public MenuFixture {
protected:
    // Values the save should load with go into the store before this call. A test about a toast
    // raised by the first showing cannot use it, because the last step throws that toast away.
    void ShowMain() {
        BuildScene();
        Ui().ShowPanel(kMain);
        Toasts();
    }
    // The video the offer asked for plays to its end.
    static void VideoPlaysToItsEnd() {
        eng::AdRewardInfo info;
        info.rewarded = true;
        ADMgr::Instance().onAdVideoEndEvent("test", info);
    }
    bool OfferOpen() const { return At(kMain, "tip")->ActiveSelf(); }
};

// Only the newest level and the one before it can be chosen, and the two buttons take turns.
TEST_F(MainPanelTest, LevelButtonsChooseBetweenTheTwoNewestLevels) {
    // With level 5 the newest, the choice is between 5 and 4.
    Store().SetInt(DataSave::kWaveKey, 5);
    ShowMain();  // a save loads with its newest level selected
    EXPECT_EQ(Text(kMain, "levelBar/levelText"), "当前关卡：5");
    EXPECT_TRUE(Pressable(kMain, "levelBar/lastBtn"));
    EXPECT_FALSE(Pressable(kMain, "levelBar/nextBtn"));

    EXPECT_TRUE(Tap(kMain, "levelBar/lastBtn"));
    EXPECT_EQ(DataSave::CurrenWave, 4);
    EXPECT_EQ(Text(kMain, "levelBar/levelText"), "当前关卡：4");
    EXPECT_FALSE(Pressable(kMain, "levelBar/lastBtn"));
    EXPECT_TRUE(Pressable(kMain, "levelBar/nextBtn"));
    Tap(kMain, "levelBar/lastBtn");  // not pressable: nothing happens
    EXPECT_EQ(DataSave::CurrenWave, 4);

    Tap(kMain, "levelBar/nextBtn");
    EXPECT_EQ(DataSave::CurrenWave, 5);
    EXPECT_EQ(Text(kMain, "levelBar/levelText"), "当前关卡：5");
    EXPECT_TRUE(Pressable(kMain, "levelBar/lastBtn"));
    EXPECT_FALSE(Pressable(kMain, "levelBar/nextBtn"));
}

TEST_F(MainPanelTest, WithOneLevelUnlockedTheFirstLevelStaysSelected) {
    ShowMain();
    ASSERT_EQ(DataSave::wave, 1);
    EXPECT_EQ(Text(kMain, "levelBar/levelText"), "当前关卡：1");
    EXPECT_FALSE(Pressable(kMain, "levelBar/lastBtn"));
    EXPECT_TRUE(Pressable(kMain, "levelBar/nextBtn"));
    // From level 1 a step down would give 0 and a step up would give the locked level 2, so both
    // leave the selection at 1. The next button stays pressable even so, and the state is checked
    // after every tap.
    for (const char* button : {"levelBar/nextBtn", "levelBar/lastBtn", "levelBar/nextBtn"}) {
        Tap(kMain, button);
        EXPECT_EQ(DataSave::CurrenWave, 1) << button;
        EXPECT_TRUE(Pressable(kMain, "levelBar/nextBtn"));
        EXPECT_FALSE(Pressable(kMain, "levelBar/lastBtn"));
    }
}

// However far off the levels are (set by hand here: a load never lets them in), a step never wraps.
TEST_F(MainPanelTest, LevelStepsFromTheFarEndsOfTheRangeDoNotWrap) {
    struct Case {
        int wave, current;
        const char* button;
        int selected;
    };
    // One below INT_MIN and one above INT_MAX do not fit in an int. The first case has to land on
    // level 1, the lowest there is; the other two step down from INT_MAX and back up to it, the
    // furthest a step may reach.
    const Case cases[] = {
        {INT_MIN, INT_MIN, "levelBar/lastBtn", 1},
        {INT_MAX, INT_MAX, "levelBar/lastBtn", INT_MAX - 1},
        {INT_MAX, INT_MAX - 1, "levelBar/nextBtn", INT_MAX},
    };
    ShowMain();
    for (const Case& c : cases) {
        DataSave::wave = c.wave;
        DataSave::CurrenWave = c.current;
        // The levels were changed directly in DataSave, so the panel is shown again to set its
        // buttons from them before one is pressed.
        Ui().ShowPanel(kMain);
        ASSERT_TRUE(Pressable(kMain, c.button)) << c.wave << " " << c.button;
        Tap(kMain, c.button);
        EXPECT_EQ(DataSave::CurrenWave, c.selected) << c.wave << " " << c.button;
    }
}

// A save found damaged is told once, on the main panel.
TEST_F(MainPanelTest, ADamagedSaveIsToldOnceOnTheMainPanel) {
    const std::string told = "存档数据已损坏，已备份原文件，进度已重置。";
    // A negative coin total is what makes this save count as damaged. The scene is built by hand
    // below because ShowMain would discard the message.
    Store().SetFloat(DataSave::kCoinKey, -300);
    BuildScene();
    Ui().ShowPanel(kMain);
    EXPECT_TRUE(Has(Toasts(), told));
    Ui().HidePanel(kMain);
    Ui().ShowPanel(kMain);
    // Reading the toasts empties the list, so this looks only at what the second showing raised.
    EXPECT_FALSE(Has(Toasts(), told)) << "told once";
}

TEST_F(MainPanelTest, ASoundSaveIsNotToldAsDamaged) {
    ShowMain();
    Ui().HidePanel(kMain);
    Ui().ShowPanel(kMain);
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(MainPanelTest, EveryShowingShowsTheTotalsAndSavesTheirState) {
    BuildScene();
    DataSave::SetCoin(12500);
    DataSave::SetGemstone(15.5f);
    // A plain assignment stores nothing by itself, so the 3 found in the store further down has to
    // come from the showing.
    DataSave::wave = 3;
    Ui().ShowPanel(kMain);
    EXPECT_EQ(Text(kMain, "hud/coinText"), "12500");
    EXPECT_EQ(Text(kMain, "hud/gemstoneText"), "15.5");
    EXPECT_FLOAT_EQ(Store().GetFloat(DataSave::kCoinKey), 12500);
    EXPECT_EQ(Store().GetInt(DataSave::kWaveKey), 3);

    // Showing again binds each button once.
    Ui().ShowPanel(kMain);
    // With 2 both newest and selected, one step down gives 1. By the tap the panel has been shown
    // three times without being hidden in between.
    DataSave::wave = 2;
    DataSave::CurrenWave = 2;
    Ui().ShowPanel(kMain);
    Tap(kMain, "levelBar/lastBtn");
    EXPECT_EQ(DataSave::CurrenWave, 1) << "a doubled handler would have stepped twice, or not at all";
}

TEST_F(MainPanelTest, StartBeyondTheLastLevelIsRefusedAndNothingElseHappens) {
    ShowMain();
    int starts = 0;
    MsgEventSystem::AddListener(BattleKeys::Event_GameStart, this, "count", [&starts] { ++starts; });
    // The shipped tables have 30 levels, so this is 31, the value a save has once every level is
    // won.
    DataSave::wave = DataSave::CurrenWave = DataMgr::Instance().GetMaxWave() + 1;
    // Set beforehand so that the last check can tell a refused start from one that switched the
    // state to Battle.
    DataSave::_state = GameState::OpenUI;
    EXPECT_TRUE(Tap(kMain, "startGame"));
    EXPECT_EQ(Toasts(), std::vector<std::string>{"阁下已经通关了！！"});
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(Shown(kMain));
    EXPECT_FALSE(Shown("BattlePanel"));
    EXPECT_EQ(DataSave::_state, GameState::OpenUI);
}

TEST_F(MainPanelTest, StartShowsTheBattleAndStartsIt) {
    ShowMain();
    int starts = 0;
    MsgEventSystem::AddListener(BattleKeys::Event_GameStart, this, "count", [&starts] { ++starts; });
    // Starting from a state other than Battle, the Battle found afterwards must come from the tap.
    DataSave::_state = GameState::OpenUI;
    EXPECT_TRUE(Tap(kMain, "startGame"));
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(Shown(kMain));
    EXPECT_TRUE(Shown("BattlePanel"));
    EXPECT_EQ(DataSave::_state, GameState::Battle);
    EXPECT_FALSE(Has(Toasts(), "阁下已经通关了！！"));
}

TEST_F(MainPanelTest, TheOtherMenusOpenFromTheirButtons) {
    ShowMain();
    Tap(kMain, "hud/openSet");
    EXPECT_TRUE(Shown("SettingPanel"));
    EXPECT_TRUE(Shown(kMain)) << "the settings open over the main panel";
    // Hidden again so that nothing lies over the button tapped next. The shop needs no such step,
    // as it takes the main panel's place.
    Ui().HidePanel("SettingPanel");
    Tap(kMain, "promptBtn");
    EXPECT_TRUE(Shown("PromptPanel"));
    EXPECT_TRUE(Shown(kMain));
    Ui().HidePanel("PromptPanel");
    Tap(kMain, "openShop");
    EXPECT_TRUE(Shown("ShopPanel"));
    EXPECT_FALSE(Shown(kMain));
}

TEST_F(MainPanelTest, TheOfferShowsTheRewardAndTheVideosLeft) {
    ShowMain();
    DataSave::RewardAdvCount = 6;
    EXPECT_FALSE(OfferOpen());
    Tap(kMain, "hud/plusGemstoneBtn");
    Frames(2);
    EXPECT_TRUE(OfferOpen());
    EXPECT_EQ(Text(kMain, "tip/window/rewardDes"), "+5");
    EXPECT_EQ(Text(kMain, "tip/window/des"), "剩余次数(6/8)");
    EXPECT_EQ(SpriteOf(kMain, "tip/window/rewardImage"), "gemstone");
    Tap(kMain, "tip/window/cancelBtn");
    EXPECT_FALSE(OfferOpen());
    // The same window serves both currencies, so opening it for coins has to replace the gemstone
    // amount and picture left from before.
    Tap(kMain, "hud/plusCoinBtn");
    Frames(2);
    EXPECT_EQ(Text(kMain, "tip/window/rewardDes"), "+500");
    EXPECT_EQ(SpriteOf(kMain, "tip/window/rewardImage"), "coin");
}

TEST_F(MainPanelTest, WithNoVideosLeftNoVideoIsAskedForAndTheOfferStaysOpen) {
    ShowMain();
    DataSave::RewardAdvCount = 0;
    Tap(kMain, "hud/plusCoinBtn");
    EXPECT_EQ(Text(kMain, "tip/window/des"), "剩余次数(0/8)");
    Tap(kMain, "tip/window/advBtn");
    EXPECT_EQ(Toasts(), std::vector<std::string>{"今日观看次数不足"});
    EXPECT_TRUE(OfferOpen());
    EXPECT_FALSE(ADMgr::Instance().onAdVideoEndEventHandler) << "no reward was registered";
    float coins = DataSave::Coin();
    // The end event is raised all the same: with no handler registered it must leave the coins as
    // they were.
    VideoPlaysToItsEnd();
    EXPECT_EQ(DataSave::Coin(), coins);
}

TEST_F(MainPanelTest, TwoCoinVideosInARowPayTwiceEachWithItsOwnToastASecondLater) {
    ShowMain();
    DataSave::SetCoin(100);
    DataSave::RewardAdvCount = 8;
    // Coins go from 100 to 600 to 1100 and the videos left from 8 to 7 to 6. Each round ends with
    // half a second, so the videos end at 0 and 0.5 seconds, their toasts are due at 1.0 and 1.5,
    // and the loop leaves the clock at 1.0.
    for (int video = 1; video <= 2; ++video) {
        Tap(kMain, "hud/plusCoinBtn");
        Tap(kMain, "tip/window/advBtn");
        EXPECT_FALSE(OfferOpen()) << "the offer closes when the video is asked for";
        VideoPlaysToItsEnd();
        EXPECT_EQ(DataSave::Coin(), 100 + 500 * video);
        EXPECT_EQ(DataSave::RewardAdvCount, 8 - video);
        EXPECT_EQ(Text(kMain, "hud/coinText"), std::to_string(100 + 500 * video));
        EXPECT_EQ(Text(kMain, "tip/window/des"), "剩余次数(" + std::to_string(8 - video) + "/8)");
        Seconds(0.5f);
    }
    // The first toast came a second after the first video; the second one is due half a second later.
    std::vector<std::string> shown = Toasts();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "金币+500"), 1) << "one second after the first video";
    Seconds(0.6f);
    // The earlier read emptied the list, so at 1.6 seconds a count of 1 means a second toast and
    // not the first one seen again.
    shown = Toasts();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "金币+500"), 1) << "one second after the second video";
    Seconds(2);
    EXPECT_TRUE(Toasts().empty());
}

TEST_F(MainPanelTest, AGemstoneVideoPaysFiveGemstones) {
    ShowMain();
    DataSave::SetGemstone(5);
    Tap(kMain, "hud/plusGemstoneBtn");
    Tap(kMain, "tip/window/advBtn");
    VideoPlaysToItsEnd();
    EXPECT_EQ(DataSave::Gemstone(), 10);
    // The count was not set here: a fresh save starts with 8 videos, and the one paid leaves 7.
    EXPECT_EQ(DataSave::RewardAdvCount, 7);
    EXPECT_EQ(Text(kMain, "hud/gemstoneText"), "10");
    // Slightly more than the one second delay, so that the toast is certainly out when the list is
    // read.
    Seconds(1.05f);
    EXPECT_TRUE(Has(Toasts(), "宝石+5"));
}

TEST_F(MainPanelTest, AVideoThatFailsPaysNothingAndSaysSo) {
    ShowMain();
    float coins = DataSave::Coin();
    Tap(kMain, "hud/plusCoinBtn");
    Tap(kMain, "tip/window/advBtn");
    // Drops whatever asking for the video raised, so the exact comparison below sees only the
    // failure's message.
    Toasts();
    ADMgr::Instance().onAdVideoPlayFail("test", eng::AdError{});
    EXPECT_EQ(Toasts(), std::vector<std::string>{"未获得奖励，请重试"});
    EXPECT_EQ(DataSave::Coin(), coins);
    // A failed video does not use up one of the eight.
    EXPECT_EQ(DataSave::RewardAdvCount, 8);
}

TEST_F(MainPanelTest, ARewardToastIsLostWhenTheMenuIsLeftWithinTheSecond) {
    ShowMain();
    Tap(kMain, "hud/plusCoinBtn");
    Tap(kMain, "tip/window/advBtn");
    VideoPlaysToItsEnd();
    Seconds(0.5f);
    // Half a second after the reward the shop hides the main panel. The second that follows takes
    // the clock to 1.5, past the moment the toast was due, so its absence is not a matter of
    // reading too early.
    Tap(kMain, "openShop");
    Seconds(1);
    EXPECT_FALSE(Has(Toasts(), "金币+500"));
    EXPECT_EQ(DataSave::Coin(), Define::defautCoin + 500) << "the coins were paid all the same";
}

class MainPanelGiftTest : public MainPanelTest {
protected:
    void Redeem(const std::string& code) {
        // Typed text goes to the focused field, so the tap has to come before TextInput.
        Tap(kMain, "cdkeyInput");
        eng::InputField* field = Get<eng::InputField>(kMain, "cdkeyInput");
        // A failed assertion here leaves only Redeem; the calling test runs on and fails at its
        // own checks.
        ASSERT_TRUE(field && field->IsFocused());
        // Clears the code of an earlier call, which the new one would otherwise be added to.
        field->SetText("");
        input->TextInput(code);
        Tap(kMain, "cdkeyOk");
    }
    // The first code that pays coins and the first that pays gemstones.
    static std::string CodeFor(const std::string& currency) {
        // Values have the form currency, bar, amount, such as coin|2000. Searching backwards from
        // position 0 can match only at the start, and the bar keeps one currency from matching a
        // longer name that begins the same way. Without a match the result is an empty string.
        for (const auto& entry : Define::GiftMap())
            if (entry.value.rfind(currency + "|", 0) == 0) return entry.key;
        return {};
    }
};

TEST_F(MainPanelGiftTest, AValidCodePaysOnceAndRefreshesTheTotals) {
    ShowMain();
    std::string code = CodeFor("coin");
    // Checked first because the sums below rest on 2000. Find gives null for an unknown code, and
    // the comparison with an empty string then fails without reading through the pointer.
    ASSERT_EQ(Define::GiftMap().Find(code) ? *Define::GiftMap().Find(code) : "", "coin|2000");
    Redeem(code);
    EXPECT_EQ(DataSave::Coin(), Define::defautCoin + 2000);
    // The default of 100 coins plus 2000.
    EXPECT_EQ(Text(kMain, "hud/coinText"), "2100");
    EXPECT_EQ(Toasts(), std::vector<std::string>{"金币增加:2000"});

    Redeem(code);
    EXPECT_EQ(DataSave::Coin(), Define::defautCoin + 2000) << "a code is redeemed once";
    // A used code gets the same answer as an unknown one.
    EXPECT_EQ(Toasts(), std::vector<std::string>{"未查询到相关礼包！"});

    std::string gems = CodeFor("gemstone");
    // A refused code does not stand in the way of the next one: the default 5 gemstones plus 5
    // make the 10 shown.
    Redeem(gems);
    EXPECT_EQ(DataSave::Gemstone(), Define::defautGemstone + 5);
    EXPECT_EQ(Text(kMain, "hud/gemstoneText"), "10");
}

TEST_F(MainPanelGiftTest, CodesThatAreNotGiftCodesPayNothing) {
    ShowMain();
    std::string valid = CodeFor("coin");
    std::string otherCase = valid;
    // Flips the case of the first letter only and stops, so the result differs from a real code in
    // one character and would pay if case were ignored. The casts are needed because the character
    // functions are undefined for negative char values.
    for (char& c : otherCase)
        if (std::isalpha(static_cast<unsigned char>(c))) {
            c = std::islower(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(c))
                                                            : static_cast<char>(std::tolower(c));
            break;
        }
    for (const std::string& code : {std::string(), std::string("NOTAGIFTCODE1234"), otherCase}) {
        Redeem(code);
        EXPECT_EQ(Toasts(), std::vector<std::string>{"未查询到相关礼包！"}) << "\"" << code << "\"";
        EXPECT_EQ(DataSave::Coin(), Define::defautCoin);
        // The store is searched with the code itself as the key, and a refused code must not leave
        // such an entry.
        EXPECT_FALSE(Store().HasKey(code)) << "nothing is recorded for \"" << code << "\"";
    }
    // Redeemed last, after its other-case twin was refused, to show that the failed tries did not
    // mark the real code as used.
    Redeem(valid);
    EXPECT_EQ(DataSave::Coin(), Define::defautCoin + 2000) << "the code itself still works";
}
