/*
 * Exercises the panel manager, the toast messages and the audio manager through their public
 * calls. The panel tests build a small tree with one counting panel for each known name, so that
 * repeated shows and hides can be counted. The toast tests send messages in a battle scene and
 * look at the active nodes under the message root a frame later. The audio tests finish clip loads
 * by hand before they look at the sources, because a sound can start only when its clip is there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/AudioMgr.h"
#include "game/framework/BaseUI.h"
#include "game/framework/MsgItem.h"
#include "game/framework/MsgMgr.h"
#include "game/framework/UIManager.h"
#include "support/BattleFixture.h"

namespace {

// A panel that counts its hooks.
class CountingPanel : public BaseUI {
public:
    ENG_COMPONENT(CountingPanel)
    int rigisters = 0, unrigisters = 0;
    // Only counts; nothing is passed on to BaseUI.
    void Rigister() override { ++rigisters; }
    void UnRigister() override { ++unrigisters; }
};

}  // namespace

class PanelManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        eng::Node* root = scene->CreateNode("panelRoot");
        for (const std::string& name : UIManager::PanelNames()) {
            eng::Node* panel = root->CreateChild(name);
            // Hidden before its component is added, so the panels start out inactive and a test's
            // first show is a real change.
            panel->SetActive(false);
            panel->AddComponent<CountingPanel>();
        }
        // Added last, with the whole tree in place. Nothing here registers the panels, so the
        // manager has to find them itself.
        scene->CreateNode("Managers")->AddComponent<UIManager>();
    }
    // The tests use the result without a check, so the name must be one of PanelNames().
    CountingPanel* Panel(const std::string& name) {
        return UIManager::Instance()->GetPanelComponent<CountingPanel>(name);
    }
};

TEST_F(PanelManagerTest, EveryShowRunsRigisterAgainAndEveryHideUnRigister) {
    UIManager* ui = UIManager::Instance();
    ui->ShowPanel("ShopPanel");
    // Showing a shown panel is not skipped: the hook runs for each call and not for each change of
    // state. Code in Rigister, and likewise in UnRigister, therefore has to bear running twice in
    // a row.
    ui->ShowPanel("ShopPanel");
    EXPECT_EQ(Panel("ShopPanel")->rigisters, 2);
    EXPECT_TRUE(ui->GetPanelActive("ShopPanel"));
    ui->HidePanel("ShopPanel");
    ui->HidePanel("ShopPanel");
    EXPECT_EQ(Panel("ShopPanel")->unrigisters, 2);
    EXPECT_FALSE(ui->GetPanelActive("ShopPanel"));
    ui->ShowPanel("NoSuchPanel");  // nothing happens
    EXPECT_EQ(ui->GetPanel("NoSuchPanel"), nullptr);
}

TEST_F(PanelManagerTest, TheFirstRegistrationOfANameWins) {
    UIManager* ui = UIManager::Instance();
    eng::Node* first = ui->GetPanel("TipPanel");
    // The name already stands for the child made in SetUp, and a later node must not take its
    // place.
    ui->AddPanel("TipPanel", scene->CreateNode("another"));
    EXPECT_EQ(ui->GetPanel("TipPanel"), first);
}

TEST_F(PanelManagerTest, APanelsDelayDiesWhenThePanelIsHidden) {
    UIManager* ui = UIManager::Instance();
    ui->ShowPanel("TipPanel");
    int calls = 0;
    Panel("TipPanel")->Delay(1, [&calls] { ++calls; });
    Seconds(0.5f);
    ui->HidePanel("TipPanel");
    // 1.5 s have now passed since the delay of 1 s began, so the call would have come if hiding
    // the panel had not ended it.
    Seconds(1);
    EXPECT_EQ(calls, 0);

    ui->ShowPanel("TipPanel");
    Panel("TipPanel")->Delay(0, [&calls] { ++calls; });
    EXPECT_EQ(calls, 0) << "even a zero delay waits for the next frame";
    Frames(1);
    EXPECT_EQ(calls, 1);
}

class ToastTest : public BattleFixture {
protected:
    // Takes active children only, because a collected toast stays under the root as a hidden node.
    // The result follows child order, so the earlier message comes first.
    std::vector<eng::Node*> Toasts() {
        std::vector<eng::Node*> out;
        for (const auto& c : Logic()->messgeRoot->Children())
            if (c->ActiveSelf() && c->GetComponent<MsgItem>()) out.push_back(c.get());
        return out;
    }
};

TEST_F(ToastTest, ALongMessageWidensItsBackgroundToTheTextPlus250) {
    MsgMgr::Instance().ShowMsg("短");
    MsgMgr::Instance().ShowMsg("这是一条很长很长的提示信息，用来检查背景会不会跟着文字变宽");
    Frames(1);
    std::vector<eng::Node*> toasts = Toasts();
    ASSERT_EQ(toasts.size(), 2u) << "two toasts in one frame are two toasts";
    // Checks both margins of one toast and hands back its background width for the comparison.
    auto width = [](eng::Node* t) {
        MsgItem* item = t->GetComponent<MsgItem>();
        EXPECT_FLOAT_EQ(item->bg->Width(), item->msg->PreferredWidth() + 250);
        EXPECT_FLOAT_EQ(item->bg->Height(), item->msg->PreferredHeight() + 20);
        return item->bg->Width();
    };
    // Both widths contain the same margin of 250, so a difference above 200 can come only from the
    // text.
    EXPECT_GT(width(toasts[1]), width(toasts[0]) + 200);
    EXPECT_EQ(MsgMgr::Instance().TakeShown().size(), 2u);
}

TEST_F(ToastTest, EachToastIsCollectedAfterItsLife) {
    MsgMgr::Instance().ShowMsg("一");
    Frames(1);
    ASSERT_EQ(Toasts().size(), 1u);
    // Together with the next step this brackets the life of a toast: still shown about 1.5 s after
    // it appeared, gone 0.1 s later.
    Seconds(1.5f);
    EXPECT_EQ(Toasts().size(), 1u);
    Seconds(0.1f);
    EXPECT_TRUE(Toasts().empty());
    MsgMgr::Instance().ShowMsg("二");
    Frames(1);
    EXPECT_EQ(Toasts().size(), 1u) << "the idle toast is reused";
}

class AudioMgrTest : public GameFixture {};

TEST_F(AudioMgrTest, VolumesStartAtOneHalfAndPersist) {
    AudioMgr* audio = AudioMgr::Instance();
    EXPECT_FLOAT_EQ(audio->BgmVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio->SfxVolume(), 0.5f);
    audio->SetBgmVolume(0);
    audio->SetSfxVolume(0.8f);
    // The fallback of 1 differs from both values set above, so a missing entry cannot pass for a
    // stored one. It also shows that a volume of 0 is stored like any other.
    EXPECT_FLOAT_EQ(eng::SettingsStore::Current().GetFloat("bgmVolume", 1), 0);
    EXPECT_FLOAT_EQ(eng::SettingsStore::Current().GetFloat("sfxVolume", 1), 0.8f);
    // The new volume has to reach the last of the effect sources as well as the store.
    EXPECT_FLOAT_EQ(audio->sfx_D->Volume(), 0.8f);
}

TEST_F(AudioMgrTest, AFifthEffectAtOnceIsDroppedAndMusicIsNotRestarted) {
    AudioMgr* audio = AudioMgr::Instance();
    audio->PlaySfx("hit");
    eng::AssetSystem::Instance().CompleteAll();  // the clip is cached from now on
    ASSERT_TRUE(audio->sfx_A->IsPlaying()) << "the clip \"hit\" is built with the game";
    // Gives the first hit time to end, so that the requests below can find the sources idle.
    Seconds(1);
    // Five requests meet four sources. The first four take one each, and the fifth finds none free
    // and is dropped without cutting off another.
    for (int i = 0; i < 5; ++i)
        audio->PlaySfx("hit");
    int playing = 0;
    for (auto* c : {&audio->sfx_A, &audio->sfx_B, &audio->sfx_C, &audio->sfx_D})
        playing += (*c)->IsPlaying();
    EXPECT_EQ(playing, 4);

    audio->PlayBgm();
    eng::AssetSystem::Instance().CompleteAll();
    ASSERT_TRUE(audio->bgm->IsPlaying());
    Seconds(0.5f);
    // Asked for while it is already playing: the music has to go on, still looping.
    audio->PlayBgm();
    eng::AssetSystem::Instance().CompleteAll();
    EXPECT_TRUE(audio->bgm->IsPlaying());
    EXPECT_TRUE(audio->bgm->loop);
}
