/*
 * Runs the main menu: it picks the level, starts a campaign battle, opens the other panels, offers
 * reward videos and redeems gift codes. Rigister binds the buttons, draws the current state and
 * saves it. Level, balances and remaining videos live in DataSave; handlers change them there and
 * then redraw the affected widgets. A reward video spans several calls: OpenVideoOffer remembers
 * the kind of reward, OnWatchVideo plays the video, and OnVideoReward pays out when its end is
 * reported.
 */
#include "game/ui/MainPanel.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "game/battle/BattleMode.h"
#include "game/battle/GameLogic.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/GiftMgr.h"
#include "game/data/LevelStars.h"
#include "game/framework/ADMgr.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/MsgMgr.h"
#include "game/framework/Rebind.h"
#include "game/framework/ResMgr.h"
#include "game/framework/UIManager.h"
#include "game/ui/BattlePanel.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/ConfirmPanel.h"
#include "game/ui/MenuKeys.h"
#include "game/ui/StarRow.h"

namespace {
const std::string kLevelText = "当前关卡：{0}";
// The 8 is plain text; only the remaining count is filled in, so a different daily total needs
// this string changed too.
const std::string kVideosLeftText = "剩余次数({0}/8)";
const std::string kAllClearedText = "阁下已经通关了！！";
const std::string kNoVideosLeftText = "今日观看次数不足";
const std::string kVideoFailedText = "未获得奖励，请重试";
// The amounts in these two messages, like the "+500" and "+5" in OpenVideoOffer, are written out
// separately from kCoinReward and kGemstoneReward, so they have to be changed together.
const std::string kCoinRewardToast = "金币+500";
const std::string kGemstoneRewardToast = "宝石+5";
constexpr float kWallHp = 5000;

}  // namespace

bool MainPanel::OnBackKey() {
    // An open video offer takes the key first and is closed through its own cancel button; only
    // without one does the key lead to the question about quitting.
    if (PressIfShown(cancelBtn)) return true;  // the video offer is open
    ConfirmPanel::Ask(
        MenuKeys::Ask_QuitGame,
        [] {
            GameLogic* logic = GameLogic::Instance();
            // quitGame is a callable that may be unset, so it is tested as well as the object
            // holding it.
            if (logic && logic->quitGame)
                logic->quitGame();
            else
                eng::Log::Warning("MainPanel: nothing to quit the game through");
        },
        nullptr);
    return true;
}

void MainPanel::Rigister() {
    Rebind(startGame, [this] { OnStartGame(); });
    Rebind(openShop, [] {
        UIManager* ui = UIManager::Instance();
        if (!ui) return;
        ui->ShowPanel(Define::Panel_Shop);
        ui->HidePanel(Define::Panel_Main);
    });
    Rebind(openSet, [] {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPanel(MenuKeys::Panel_Setting);
    });
    Rebind(promptBtn, [] {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPanel(MenuKeys::Panel_Prompt);
    });
    Rebind(openLevelMap, [] {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPanel(MenuKeys::Panel_LevelMap);
    });
    Rebind(lastBtn, [this] { OnLastLevel(); });
    Rebind(nextBtn, [this] { OnNextLevel(); });
    Rebind(plusCoinBtn, [this] { OpenVideoOffer(true); });
    Rebind(plusGemstoneBtn, [this] { OpenVideoOffer(false); });
    Rebind(cancelBtn, [this] {
        if (eng::Node* offer = tip.get()) offer->SetActive(false);
    });
    Rebind(advBtn, [this] { OnWatchVideo(); });
    Rebind(cdkeyOk, [this] { OnRedeem(); });
    ShowTotals();
    // Also draws the level text and stars through SetLevelText, so a level changed while another
    // panel was open appears here.
    CheckBtnState();
    DataSave::Save();
    // Told once, on the first showing after the damaged save was found.
    if (std::string notice = DataSave::TakeDamageNotice(); !notice.empty())
        MsgMgr::Instance().ShowLongMsg(notice);
}

void MainPanel::ShowTotals() {
    if (coinText) coinText->SetText(eng::FormatText("{0}", DataSave::Coin()));
    if (gemstoneText) gemstoneText->SetText(eng::FormatText("{0}", DataSave::Gemstone()));
}

void MainPanel::SetLevelText() {
    if (levelText) levelText->SetText(eng::FormatText(kLevelText, DataSave::CurrenWave));
    ShowStarRow(levelStars.get(), LevelStars::Best(DataSave::CurrenWave));
    if (starTotal)
        starTotal->SetText(eng::FormatText(MenuKeys::Text_StarTotal, LevelStars::Total(),
                                           LevelStars::kMaxStars * DataMgr::Instance().GetMaxWave()));
}

void MainPanel::CheckBtnState() {
    // The arrows switch around the newest level. With wave at 10, selecting 10 enables only
    // lastBtn; selecting 9, or 3 from the level map, enables only nextBtn. Level 1 has nothing
    // before it, so it counts as the older side even when it is the newest.
    bool olderChosen =
        DataSave::CurrenWave < DataSave::wave || DataSave::wave == 1 || DataSave::CurrenWave == 1;
    ButtonLook::Apply(lastBtn, olderChosen ? ButtonState::Unusable : ButtonState::Usable);
    ButtonLook::Apply(nextBtn, olderChosen ? ButtonState::Usable : ButtonState::Unusable);
    SetLevelText();
}

// The steps are taken in 64 bits, so that no level, however far off, wraps around.
void MainPanel::OnLastLevel() {
    int64_t level = static_cast<int64_t>(DataSave::CurrenWave) - 1;
    // The step back goes no further than one below the newest level: with wave at 10, level 10
    // becomes 9, and another call stays at 9. Earlier levels are reached through the level map.
    // With wave at 1 this gives 0, which the next line lifts to 1.
    level = std::max(level, static_cast<int64_t>(DataSave::wave) - 1);
    level = std::max<int64_t>(level, 1);
    DataSave::CurrenWave = static_cast<int>(level);
    CheckBtnState();
}

void MainPanel::OnNextLevel() {
    int64_t level = static_cast<int64_t>(DataSave::CurrenWave) + 1;
    // Stops at the newest unlocked level: with wave at 10, level 3 becomes 4, while 10 stays 10.
    DataSave::CurrenWave = static_cast<int>(std::min(level, static_cast<int64_t>(DataSave::wave)));
    CheckBtnState();
}

void MainPanel::OnStartGame() {
    DataMgr& data = DataMgr::Instance();
    // The selected level can run past the table once everything is won. With 40 levels, 41 is
    // refused here, before the mode, panels or game state are touched.
    if (DataSave::CurrenWave > data.GetMaxWave()) {
        MsgMgr::Instance().ShowMsgFor(kAllClearedText, kRefusalLife);
        return;
    }
    // The mode is set before the battle panel is shown and the start event goes out, so code run
    // by either already finds Campaign.
    BattleMode::Set(BattleModeKind::Campaign);
    UIManager* ui = UIManager::Instance();
    if (ui) {
        ui->ShowPanel(Define::Panel_Battle);
        ui->HidePanel(Define::Panel_Main);
        if (BattlePanel* battle = ui->GetPanelComponent<BattlePanel>(Define::Panel_Battle))
            battle->Init(data.GetAssigWaveCount(DataSave::CurrenWave), 0, kWallHp);
    }
    // The state changes before the event is sent, so a listener that checks it during the dispatch
    // sees Battle. The panel has had its Init by then as well.
    DataSave::_state = GameState::Battle;
    MsgEventSystem::Dispatch(BattleKeys::Event_GameStart);
}

void MainPanel::OpenVideoOffer(bool forCoins) {
    ShowVideosLeft();
    if (eng::Node* offer = tip.get()) offer->SetActive(true);
    if (rewardDes) rewardDes->SetText(forCoins ? "+500" : "+5");
    // The sprite may arrive after this panel is gone, so the callback holds a reference to the
    // image and checks it. If the sprite fails to load, the picture stays as it was.
    eng::Ref<eng::Image> image = rewardImage;
    ResMgr::Instance().GetSpriteAsyc(
        forCoins ? MenuKeys::Sprite_Coin : MenuKeys::Sprite_Gemstone,
        [image](const ResMgr::SpritePtr& sprite) {
            if (eng::Image* target = image.get(); target && sprite) target->SetSprite(sprite.get());
        },
        MenuKeys::Atlas_Ui);
    // Kept for OnVideoReward, which runs after the offer has closed and has no other way to tell
    // which reward was promised.
    isClickCoinAdv = forCoins;
}

void MainPanel::OnWatchVideo() {
    // The refusal leaves the offer open. The count is only tested here; it drops in OnVideoReward,
    // so a video that fails to play costs none of the day's views.
    if (DataSave::RewardAdvCount <= 0) {
        MsgMgr::Instance().ShowMsg(kNoVideosLeftText);
        return;
    }
    ADMgr& ads = ADMgr::Instance();
    ads.Release();
    eng::Ref<MainPanel> self = this;
    // Both outcomes are registered before PlayAdv, so a result reported during that call is not
    // missed.
    ads.RegisterAdVideoEndEvent([self] {
        if (MainPanel* panel = self.get()) panel->OnVideoReward();
    });
    ads.RegisterAdVideoPlayFailEvent([] { MsgMgr::Instance().ShowMsg(kVideoFailedText); });
    ads.PlayAdv();
    if (eng::Node* offer = tip.get()) offer->SetActive(false);
}

void MainPanel::OnVideoReward() {
    // The count is not looked at again here; the state is saved when the panel is next shown.
    if (isClickCoinAdv) {
        DataSave::SetCoin(DataSave::Coin() + kCoinReward);
        DataSave::RewardAdvCount -= 1;
        if (coinText) coinText->SetText(eng::FormatText("{0}", DataSave::Coin()));
        // The balance and its label change at once; only the message waits for kRewardToastDelay.
        Delay(kRewardToastDelay, [] { MsgMgr::Instance().ShowMsg(kCoinRewardToast); });
    } else {
        DataSave::SetGemstone(DataSave::Gemstone() + kGemstoneReward);
        DataSave::RewardAdvCount -= 1;
        if (gemstoneText) gemstoneText->SetText(eng::FormatText("{0}", DataSave::Gemstone()));
        Delay(kRewardToastDelay, [] { MsgMgr::Instance().ShowMsg(kGemstoneRewardToast); });
    }
    // Comes after the count was lowered, so the text shows the new number and advBtn turns to its
    // refusing look when the last view is used up.
    ShowVideosLeft();
}

void MainPanel::ShowVideosLeft() {
    if (des) des->SetText(eng::FormatText(kVideosLeftText, DataSave::RewardAdvCount));
    // With none left the button still answers, with its refusal.
    ButtonLook::Apply(advBtn, DataSave::RewardAdvCount > 0 ? ButtonState::Usable : ButtonState::Refusing);
}

void MainPanel::OnRedeem() {
    // A missing input field gives an empty code, which gets the same refusal as an unknown one.
    // The match is exact: a stray space or different letter case is not found.
    std::string code = cdkeyInput ? cdkeyInput->Text() : std::string();
    const std::vector<std::string>& codes = Define::GiftCode();
    if (code.empty() || std::find(codes.begin(), codes.end(), code) == codes.end()) {
        MsgMgr::Instance().ShowMsg(Define::Msg_GiftNotFound);
        return;
    }
    eng::Ref<MainPanel> self = this;
    // The totals are redrawn and the field emptied only when Check calls back; until then the
    // typed code stays. The panel may be gone by that time, hence the reference instead of a plain
    // this.
    GiftMgr::Instance().Check(code, [self] {
        MainPanel* panel = self.get();
        if (!panel) return;
        panel->ShowTotals();
        // A redeemed code is spent: the field is ready for the next one.
        if (eng::InputField* field = panel->cdkeyInput.get()) field->SetText("");
    });
}

// The labels among these are tested before each use above, so a template without one of them just
// shows less.
void MainPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("startGame", startGame);
    r.ComponentRef("openShop", openShop);
    r.ComponentRef("openSet", openSet);
    r.ComponentRef("promptBtn", promptBtn);
    r.ComponentRef("lastBtn", lastBtn);
    r.ComponentRef("nextBtn", nextBtn);
    r.ComponentRef("plusCoinBtn", plusCoinBtn);
    r.ComponentRef("plusGemstoneBtn", plusGemstoneBtn);
    r.ComponentRef("advBtn", advBtn);
    r.ComponentRef("cancelBtn", cancelBtn);
    r.ComponentRef("cdkeyOk", cdkeyOk);
    r.ComponentRef("cdkeyInput", cdkeyInput);
    r.ComponentRef("levelText", levelText);
    r.ComponentRef("openLevelMap", openLevelMap);
    r.ComponentRef("coinText", coinText);
    r.ComponentRef("gemstoneText", gemstoneText);
    r.ComponentRef("des", des);
    r.ComponentRef("rewardDes", rewardDes);
    r.ComponentRef("rewardImage", rewardImage);
    r.NodeRefField("tip", tip);
    r.NodeRefField("levelStars", levelStars);
    r.ComponentRef("starTotal", starTotal);
}
