#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "engine/input/Clipboard.h"
#include "engine/input/RecordingHaptics.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TapArea.h"
#include "engine/ui/Toggle.h"
#include "game/data/PlayerRecords.h"
#include "game/data/PlayerSettings.h"
#include "game/data/SaveCode.h"
#include "game/framework/AudioMgr.h"
#include "game/ui/SettingPanel.h"
#include "support/MenuFixture.h"

namespace {
const std::string kSetting = "SettingPanel";
}

class SettingPanelTest : public MenuFixture {
protected:
    void Open() {
        Ui().ShowPanel("MainPanel");
        ASSERT_TRUE(Tap("MainPanel", "hud/openSet"));
    }
    eng::Slider* Music() const {
        return Get<eng::Slider>(kSetting, "window/list/Viewport/Content/musicSlider");
    }
    // Where a tap reaches the copy offered now.
    std::optional<eng::CanvasBox> Offered() const {
        return eng::TapArea::Of(*scene, eng::Clipboard::OfferedArea());
    }
    eng::Slider* Sfx() const { return Get<eng::Slider>(kSetting, "window/list/Viewport/Content/sfxSlider"); }
    // A tap at a point along a slider: 0 its left end, 1 its right end.
    void TapAlong(const std::string& path, float t) {
        auto* rect = Get<eng::RectTransform>(kSetting, path);
        ASSERT_TRUE(rect);
        auto corners = rect->WorldCorners();
        eng::Vec3 world = corners[0] + (corners[1] - corners[0]) * t;
        world = world + (corners[3] - corners[0]) * 0.5f;
        input->Tap(eng::Camera::WorldToCanvasIn(*scene, world));
    }
};

TEST_F(SettingPanelTest, TheSlidersShowTheCurrentVolumes) {
    BuildScene();
    AudioMgr::Instance()->SetBgmVolume(0.25f);
    AudioMgr::Instance()->SetSfxVolume(0.75f);
    Open();
    EXPECT_FLOAT_EQ(Music()->Value(), 0.25f);
    EXPECT_FLOAT_EQ(Sfx()->Value(), 0.75f);
    EXPECT_TRUE(Shown("MainPanel"));
    // Whether the browser keeps the progress is a web page's matter: the desktop's is a file.
    auto* storage = Get<eng::Label>(kSetting, "window/list/Viewport/Content/storageText");
    ASSERT_TRUE(storage);
    EXPECT_FALSE(storage->GetNode()->ActiveInHierarchy());
    EXPECT_TRUE(Tap(kSetting, "window/okBtn"));
    EXPECT_FALSE(Shown(kSetting));
}

// The music slider moved to 0 silences the music at once, and the next start is silent too.
TEST_F(SettingPanelTest, MusicAtZeroStaysSilentAcrossARestart) {
    BuildScene();
    Open();
    AudioMgr* audio = AudioMgr::Instance();
    ASSERT_FLOAT_EQ(audio->BgmVolume(), 0.5f);
    TapAlong("window/list/Viewport/Content/musicSlider", 0);
    EXPECT_EQ(Music()->Value(), 0);
    EXPECT_EQ(audio->BgmVolume(), 0);
    EXPECT_EQ(audio->bgm->Volume(), 0) << "at once, on the music channel itself";
    TapAlong("window/list/Viewport/Content/sfxSlider", 1);
    EXPECT_FLOAT_EQ(audio->SfxVolume(), 1);

    Restart();
    EXPECT_EQ(AudioMgr::Instance()->BgmVolume(), 0);
    EXPECT_FLOAT_EQ(AudioMgr::Instance()->SfxVolume(), 1);
    Open();
    EXPECT_EQ(Music()->Value(), 0);
    EXPECT_FLOAT_EQ(Sfx()->Value(), 1);
}

TEST_F(SettingPanelTest, ShownAgainEachSliderStillSetsItsOwnVolume) {
    BuildScene();
    Open();
    Tap(kSetting, "window/okBtn");
    Open();
    // Different values for the two sliders reveal handlers that were crossed or registered for the
    // wrong volume on the second showing.
    Music()->SetValue(0.3f);
    EXPECT_FLOAT_EQ(AudioMgr::Instance()->BgmVolume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioMgr::Instance()->SfxVolume(), 0.5f);
    Sfx()->SetValue(0.1f);
    EXPECT_FLOAT_EQ(AudioMgr::Instance()->SfxVolume(), 0.1f);
    EXPECT_FLOAT_EQ(AudioMgr::Instance()->BgmVolume(), 0.3f);
}

// Every setting the panel holds is kept in the store and shown again, and in force, after a
// restart; the list is taller than its viewport and scrolls.
TEST_F(SettingPanelTest, EverySettingIsKeptAcrossARestart) {
    const std::string content = "window/list/Viewport/Content/";
    eng::Haptics::SetCurrent(std::make_unique<eng::RecordingHaptics>());
    BuildScene();
    Open();
    auto toggle = [&](const std::string& name) { return Get<eng::Toggle>(kSetting, content + name); };
    EXPECT_TRUE(toggle("textSize/size100")->IsOn());
    EXPECT_FALSE(toggle("leftHand")->IsOn());
    EXPECT_TRUE(toggle("vibration")->IsOn()) << "on by default where the device can vibrate";
    EXPECT_FALSE(toggle("softFlash")->IsOn()) << "off by default";
    for (const char* name : {"textSize/size150", "leftHand", "vibration", "softFlash"})
        EXPECT_TRUE(Tap(kSetting, content + name)) << name;
    EXPECT_EQ(eng::Label::TextScale(), 1.5f) << "at once";
    auto* list = Get<eng::ScrollView>(kSetting, "window/list");
    ASSERT_TRUE(list);
    EXPECT_GT(list->VerticalRange().y, 100) << "the settings do not fit the window: the list scrolls";

    eng::Label::SetTextScale(1);
    Restart();
    EXPECT_EQ(eng::Label::TextScale(), 1.5f) << "the size is in force from the start";
    Open();
    EXPECT_TRUE(toggle("textSize/size150")->IsOn());
    EXPECT_FALSE(toggle("textSize/size100")->IsOn());
    EXPECT_TRUE(toggle("leftHand")->IsOn());
    EXPECT_FALSE(toggle("vibration")->IsOn());
    EXPECT_TRUE(toggle("softFlash")->IsOn());
    EXPECT_EQ(PlayerSettings::TextSize(), 150);
    EXPECT_TRUE(PlayerSettings::LeftHand());
    EXPECT_FALSE(PlayerSettings::Vibration());
    EXPECT_TRUE(PlayerSettings::SoftFlashes());
}

// Where the device has no motor vibration is off until the player turns it on; a stored value
// that is none of the choices reads as the default.
TEST_F(SettingPanelTest, ChoicesDefaultWhereNothingUsableIsStored) {
    BuildScene();
    EXPECT_FALSE(PlayerSettings::Vibration());
    eng::SettingsStore::Current().SetInt(PlayerSettings::kTextSizeKey, 175);
    eng::SettingsStore::Current().SetInt(PlayerSettings::kSoftFlashesKey, 7);
    EXPECT_EQ(PlayerSettings::TextSize(), 100);
    EXPECT_FALSE(PlayerSettings::SoftFlashes());
    EXPECT_FALSE(PlayerSettings::SetTextSize(110));
}

// The clipboard may answer later (a page's browser refuses a copy made outside the player's
// gesture): the toast waits for its answer and says what it was; the code stays shown as text.
TEST_F(SettingPanelTest, TheCopysToastSaysWhatTheClipboardAnswered) {
    const std::string content = "window/list/Viewport/Content/";
    eng::Clipboard::Done answer;
    struct WriterReset {
        ~WriterReset() { eng::Clipboard::SetWriter(nullptr); }
    } reset;
    eng::Clipboard::SetWriter(
        [&answer](const std::string&, eng::Clipboard::Done done) { answer = std::move(done); });
    BuildScene();
    Open();
    Toasts();
    for (bool copied : {false, true}) {
        answer = nullptr;
        ASSERT_TRUE(Tap(kSetting, content + "copyBtn"));
        ASSERT_TRUE(answer) << "the code went to the clipboard";
        EXPECT_TRUE(Toasts().empty()) << "nothing is said before the clipboard has answered";
        answer(copied);
        EXPECT_EQ(Toasts(),
                  std::vector<std::string>{copied ? SaveCode::Msg_Copied : SaveCode::Msg_CopyFailed});
        EXPECT_EQ(Get<eng::Label>(kSetting, content + "saveCodeText")->Text(), eng::Clipboard::LastText());
    }
}

// A page copies inside the player's own tap, so the code shown is offered to a tap on 复制 while
// the panel is shown: where the button can be tapped (cut to the list's viewport, nothing when it
// is scrolled away or a panel covers it), and no more once the panel is closed.
TEST_F(SettingPanelTest, TheCodeIsOfferedToATapOnCopyWhereItCanBeTapped) {
    const std::string content = "window/list/Viewport/Content/";
    BuildScene();
    Open();
    auto* list = Get<eng::ScrollView>(kSetting, "window/list");
    auto* button = Get<eng::RectTransform>(kSetting, content + "copyBtn");
    ASSERT_TRUE(list && button);
    auto box = [&](const eng::RectTransform& rect) {
        std::array<float, 4> b = CanvasBox(rect.GetNode());
        return eng::CanvasBox{b[0], b[1], b[2], b[3]};
    };
    EXPECT_EQ(eng::Clipboard::OfferedText(), Get<eng::Label>(kSetting, content + "saveCodeText")->Text());
    EXPECT_EQ(eng::Clipboard::OfferedText(), SaveCode::Make());

    // Scrolled to its end the list shows the whole button.
    list->SetContentPosition({0, list->VerticalRange().y});
    std::optional<eng::CanvasBox> offered = Offered();
    ASSERT_TRUE(offered);
    eng::CanvasBox whole = box(*button);
    EXPECT_NEAR(offered->minX, whole.minX, 0.01f);
    EXPECT_NEAR(offered->maxX, whole.maxX, 0.01f);
    EXPECT_NEAR(offered->minY, whole.minY, 0.01f);
    EXPECT_NEAR(offered->maxY, whole.maxY, 0.01f);

    // Half below the viewport's lower edge: only the half shown.
    eng::CanvasBox viewport = box(*list->Viewport());
    list->ScrollBy({0, -(whole.minY - viewport.minY) - whole.Height() / 2});
    offered = Offered();
    ASSERT_TRUE(offered);
    EXPECT_NEAR(offered->minY, viewport.minY, 0.01f);
    EXPECT_NEAR(offered->Height(), whole.Height() / 2, 0.5f);
    // Scrolled out of sight: nothing to tap.
    list->SetContentPosition({0, 0});
    EXPECT_FALSE(Offered()) << "the button lies below the viewport at the list's top";

    // The question of an import covers it.
    list->SetContentPosition({0, list->VerticalRange().y});
    Panel(kSetting)->GetComponent<SettingPanel>()->Import(SaveCode::Make());
    ASSERT_TRUE(Shown("ConfirmPanel"));
    EXPECT_FALSE(Offered());
    ASSERT_TRUE(Tap("ConfirmPanel", "window/cancelBtn"));
    EXPECT_TRUE(Offered());

    ASSERT_TRUE(Tap(kSetting, "window/okBtn"));
    EXPECT_FALSE(Offered());
    EXPECT_EQ(eng::Clipboard::OfferedText(), "");
}

// A well-played save's code runs to hundreds of characters (some 600 with every gift code spent):
// at every text size its block holds all its lines at the size drawn, above the import row, and
// the list still scrolls to that row.
TEST_F(SettingPanelTest, TheCodesBlockHoldsALongCodeAboveTheImportRow) {
    const std::string content = "window/list/Viewport/Content/";
    BuildScene();
    SaveCode::Progress full = SaveCode::Current();
    full.coin = 9876543.0f;
    full.gemstone = 1234567.0f;
    full.stars = std::string(30, '3');
    for (int i = 0; i < 12; ++i)
        full.gifts.push_back("GIFT" + std::to_string(1000 + i));
    full.records = PlayerRecords{412, 98765, "2027-01-02", 54321, "2027-01-01", 65432};
    SaveCode::Apply(full);
    ASSERT_GE(SaveCode::Make().size(), 350u);
    Open();
    auto* list = Get<eng::ScrollView>(kSetting, "window/list");
    auto* code = Get<eng::Label>(kSetting, content + "saveCodeText");
    ASSERT_TRUE(list && code);
    for (const char* size : {"textSize/size100", "textSize/size150", "textSize/size125"}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(Tap(kSetting, content + size));
        EXPECT_GE(code->DrawnFontSize(), code->FontSize() * std::min(eng::Label::TextScale(), 1.2f) - 0.01f)
            << "the code grows with the text size";
        std::array<float, 4> block = CanvasBox(code->GetNode());
        EXPECT_LE(code->PreferredHeight(), block[3] - block[1] + 0.5f) << "every line inside the block";
        for (const char* below : {"importInput", "importBtn"})
            EXPECT_LE(CanvasBox(At(kSetting, content + below))[3], block[1]) << below << " below the code";
        list->SetContentPosition({0, list->VerticalRange().y});
        std::array<float, 4> viewport = CanvasBox(list->Viewport()->GetNode());
        EXPECT_GE(CanvasBox(At(kSetting, content + "importBtn"))[1], viewport[1] - 0.5f)
            << "scrolled to its end the list shows the import row";
        list->SetContentPosition({0, 0});
    }
}
