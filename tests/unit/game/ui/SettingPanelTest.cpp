#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/framework/AudioMgr.h"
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
    eng::Slider* Music() const { return Get<eng::Slider>(kSetting, "window/musicSlider"); }
    eng::Slider* Sfx() const { return Get<eng::Slider>(kSetting, "window/sfxSlider"); }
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
    auto* storage = Get<eng::Label>(kSetting, "window/storageText");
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
    TapAlong("window/musicSlider", 0);
    EXPECT_EQ(Music()->Value(), 0);
    EXPECT_EQ(audio->BgmVolume(), 0);
    EXPECT_EQ(audio->bgm->Volume(), 0) << "at once, on the music channel itself";
    TapAlong("window/sfxSlider", 1);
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
    Music()->SetValue(0.3f);
    EXPECT_FLOAT_EQ(AudioMgr::Instance()->BgmVolume(), 0.3f);
    EXPECT_FLOAT_EQ(AudioMgr::Instance()->SfxVolume(), 0.5f);
    Sfx()->SetValue(0.1f);
    EXPECT_FLOAT_EQ(AudioMgr::Instance()->SfxVolume(), 0.1f);
    EXPECT_FLOAT_EQ(AudioMgr::Instance()->BgmVolume(), 0.3f);
}
