#pragma once
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/framework/BaseUI.h"

// The menu between battles: the coin and gemstone totals, the selected level with the two-level
// choice (and the level map behind a tap on the level text), the start of a battle, the shop, the settings
// and the enemy introduction, the rewarded video for coins or gemstones (at most 8 a day) and the gift codes.
// Every showing saves the player's state.
class MainPanel : public BaseUI {
public:
    ENG_COMPONENT(MainPanel)

    static constexpr float kCoinReward = 500;
    static constexpr float kGemstoneReward = 5;
    // The refusal at the end of the campaign stays for a shorter time than other toasts.
    static constexpr float kRefusalLife = 0.8f;
    static constexpr float kRewardToastDelay = 1;

    eng::Ref<eng::Button> startGame, openShop, openSet, promptBtn, lastBtn, nextBtn;
    eng::Ref<eng::Button> plusCoinBtn, plusGemstoneBtn, advBtn, cancelBtn, cdkeyOk;
    eng::Ref<eng::InputField> cdkeyInput;
    eng::Ref<eng::Label> levelText, coinText, gemstoneText, des, rewardDes;
    eng::Ref<eng::Button> openLevelMap;  // a tap on the level text opens the level map
    eng::Ref<eng::Image> rewardImage;
    eng::NodeRef tip;                // the video offer
    eng::NodeRef levelStars;         // the selected level's best stars
    eng::Ref<eng::Label> starTotal;  // the stars of every level together, out of all there are
    bool isClickCoinAdv = true;      // the open offer is for coins (else gemstones)

    // Binds the buttons, shows the totals and the level, and saves the player's state.
    void Rigister() override;
    // The back key closes the video offer when it is open, and otherwise asks "确定退出游戏？".
    bool OnBackKey() override;
    // Exactly one of the two level buttons can be pressed; then the level is shown.
    void CheckBtnState();
    // The selected level with its best stars, and the total of stars.
    void SetLevelText();

    void Read(eng::FieldReader& r) override;

    // The start button: the selected level's battle, or the refusal after the last level.
    void OnStartGame();

private:
    void OnLastLevel();
    void OnNextLevel();
    void OpenVideoOffer(bool forCoins);
    void OnWatchVideo();
    void OnVideoReward();
    // The videos left today, and the watch button's look to match.
    void ShowVideosLeft();
    void OnRedeem();
    void ShowTotals();
};
