#pragma once
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/data/SettlementData.h"
#include "game/framework/BaseUI.h"

// The result of a battle: victory or defeat with its picture, and the coins earned in three parts
// and in total. Its button leaves the battle; on the first perfect victory of a level it hands
// over to the tip panel, which announces the gemstones won.
class SettlementPanel : public BaseUI {
public:
    ENG_COMPONENT(SettlementPanel)

    eng::Ref<eng::Label> lifeCoin, hpCoin, killCoin, allCoin, result;
    eng::Ref<eng::Label> gemstone;  // the gemstones paid, beside the coins
    eng::Ref<eng::Image> resultImage;
    eng::Ref<eng::Button> back;
    eng::Ref<eng::Button> nextOragine;  // leaves as back does, then starts the selected level
    eng::NodeRef stars;                 // the row of three stars a victory fills

    // Seconds between two stars filling, the first one included.
    static constexpr float kStarStep = 0.35f;

    bool m_isPerfect = false;
    float m_gemstoneCount = 0;
    bool isWin = false;
    int m_level = 0;       // the level the battle was fought on: its perfect-victory flag is the one kept
    int m_stars = 0;       // the stars the battle earned
    int m_starsShown = 0;  // how many of them are filled so far

    // The settings-store key of a level's perfect-victory flag: the level's number as text.
    static std::string PerfectTipKey(int level);

    // Called by the battle controller right after it shows the panel. `level` is the level that was
    // played (a victory has already advanced the selected one).
    void UpdateText(const SettlementData& data, bool win, bool isPerfect, float gemstoneCount, int level);
    // After UpdateText: a victory's `count` stars fill one by one, each with its sound; a defeat
    // shows no stars.
    void ShowStars(int count);
    // After a daily or endless run: its line where the stars would stand (none for an empty text).
    // Too long for one line at the size drawn, it breaks at the wide gap nearest its middle, not
    // inside a word.
    void ShowModeLine(const std::string& text);
    void Rigister() override;
    void UnRigister() override {}
    // The back key presses 返回.
    bool OnBackKey() override { return PressIfShown(back); }

    void Read(eng::FieldReader& r) override;

    // The label of nextOragine: 下一关 after a victory that opened the next level, 再玩一次 after a
    // victory on an older one, 再战一次 after a defeat.
    std::string NextText() const;

private:
    // Leaves the battle; true when the tip panel took over the way back to the main menu.
    bool Leave();
    void OnNext();
    void ShowResultPicture(const std::string& sprite);
    void FillNextStar();
};
