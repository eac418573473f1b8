#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "game/data/LevelStars.h"
#include "game/ui/ButtonLook.h"
#include "game/ui/LevelCell.h"
#include "game/ui/LevelMapPanel.h"
#include "game/ui/MenuKeys.h"
#include "game/ui/SystemInput.h"
#include "support/MenuFixture.h"

namespace {
const std::string kMain = "MainPanel";
const std::string kMap = "LevelMapPanel";
const std::string kLevelText = "levelBar/levelText";
const std::string kLast = "levelBar/lastBtn";
const std::string kNext = "levelBar/nextBtn";

std::string CellPath(int level) {
    return "grid/Viewport/Content/level" + std::to_string(level);
}
}  // namespace

// The level map over the shipped tables (30 levels), opened from the main panel's level text.
class LevelMapPanelTest : public MenuFixture {
protected:
    // A save whose newest unlocked level is `wave`, with `stars` as the best of each level from 1.
    void ShowMainWith(int wave, const std::string& stars) {
        Store().SetInt(DataSave::kWaveKey, wave);
        if (!stars.empty()) Store().SetString(DataSave::kLevelStarsKey, stars);
        BuildScene();
        Ui().ShowPanel(kMain);
        Toasts();
    }
    // The map opened by a tap on the level text, its cells made.
    void OpenMap() {
        ASSERT_TRUE(Tap(kMain, kLevelText));
        Frames(2);  // the cell template arrives
        ASSERT_TRUE(Shown(kMap));
    }
    LevelMapPanel& Map() { return *Ui().GetPanelComponent<LevelMapPanel>(kMap); }
    // A cell as the player sees it: its number, then "*" or "." for each of its three stars when
    // they are shown, "new" for the newest level's ribbon, "lock" for a lock, "sel" for the frame
    // of the selected level, and "grey" when its picture has the look of a button that cannot be used.
    std::string Look(int level) const {
        const std::string cell = CellPath(level);
        std::string look = Text(kMap, cell + "/number");
        if (At(kMap, cell + "/stars")->ActiveSelf()) {
            look += " ";
            for (const char* star : {"/stars/star1", "/stars/star2", "/stars/star3"})
                look += SpriteOf(kMap, cell + star) == MenuKeys::Sprite_Star ? "*" : ".";
        }
        if (At(kMap, cell + "/newest")->ActiveSelf()) look += " new";
        if (At(kMap, cell + "/lock")->ActiveSelf()) look += " lock";
        if (At(kMap, cell + "/selected")->ActiveSelf()) look += " sel";
        auto* image = Get<eng::Image>(kMap, cell);
        bool grey = image->Greyed() && image->Tint().r == ButtonLook::kUnusableShade;
        if (grey) look += " grey";
        EXPECT_EQ(grey, !Pressable(kMap, cell)) << "greyed exactly when it cannot be used: " << level;
        return look;
    }
};

// What each cell shows, for a save with no level won, one with levels 1 to 7 won with mixed stars
// (level 4 won before stars were counted), and one with all 30 won.
TEST_F(LevelMapPanelTest, EachCellShowsItsLevelAsTheSaveHasIt) {
    struct Case {
        const char* what;
        int wave;
        std::string stars;
        std::vector<std::pair<int, std::string>> cells;  // level, look
        std::string total;
    };
    const std::vector<Case> cases = {
        {"a fresh save", 1, "", {{1, "1 new sel"}, {2, "2 lock grey"}, {30, "30 lock grey"}}, "总星数：0/90"},
        {"levels 1 to 7 won",
         8,
         "3120321",
         {{1, "1 ***"},
          {2, "2 *.."},
          {3, "3 **."},
          {4, "4 ..."},
          {5, "5 ***"},
          {6, "6 **."},
          {7, "7 *.."},
          {8, "8 new sel"},
          {9, "9 lock grey"},
          {30, "30 lock grey"}},
         "总星数：12/90"},
        {"every level won",
         31,
         std::string(29, '3') + "2",
         {{1, "1 ***"}, {15, "15 ***"}, {29, "29 ***"}, {30, "30 **."}},
         "总星数：89/90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store().SetInt(DataSave::kWaveKey, c.wave);
        Store().SetString(DataSave::kLevelStarsKey, c.stars);
        Restart();
        Ui().ShowPanel(kMain);
        OpenMap();
        ASSERT_EQ(Map().CellCount(), 30);
        for (const auto& [level, look] : c.cells)
            EXPECT_EQ(Look(level), look) << "level " << level;
        EXPECT_EQ(Text(kMap, "starTotal"), c.total);
        EXPECT_EQ(Text(kMain, "levelBar/starTotal"), c.total) << "the same total as the main panel";
        int cleared = 0, newest = 0, locked = 0;
        for (int level = 1; level <= 30; ++level) {
            LevelCell* cell = Map().Cell(level);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->Level(), level);
            cleared += cell->CellKind() == LevelCell::Kind::Cleared;
            newest += cell->CellKind() == LevelCell::Kind::Newest;
            locked += cell->CellKind() == LevelCell::Kind::Locked;
            if (cell->CellKind() == LevelCell::Kind::Cleared) {
                EXPECT_EQ(cell->Stars(), LevelStars::Best(level)) << "the store's best of level " << level;
            }
        }
        EXPECT_EQ(cleared, std::min(c.wave - 1, 30));
        EXPECT_EQ(newest, c.wave <= 30 ? 1 : 0);
        EXPECT_EQ(locked, std::max(30 - c.wave, 0));
        Ui().HidePanel(kMap);
    }
}

// A tap on a won level or the newest selects it and closes the map; a tap on a locked one does
// nothing, and the map stays open.
TEST_F(LevelMapPanelTest, ATapOnAnOpenLevelSelectsItAndClosesTheMap) {
    ShowMainWith(8, "3120321");
    struct Case {
        const char* what;
        int level;
        bool opens;
    };
    for (const Case& c : {Case{"a won level", 3, true}, Case{"the newest", 8, true},
                          Case{"a locked level", 9, false}, Case{"the last level, locked", 30, false}}) {
        SCOPED_TRACE(c.what);
        DataSave::CurrenWave = 8;
        Ui().ShowPanel(kMain);
        OpenMap();
        auto* grid = Get<eng::ScrollView>(kMap, "grid");
        // The cell is scrolled into the view first, as the player would.
        grid->SetContentPosition({0, -LevelMapPanel::CellPosition(c.level).y - 400});
        EXPECT_TRUE(Tap(kMap, CellPath(c.level))) << "the cell takes the tap";
        EXPECT_EQ(Shown(kMap), !c.opens);
        EXPECT_TRUE(Shown(kMain));
        int selected = c.opens ? c.level : 8;
        EXPECT_EQ(DataSave::CurrenWave, selected);
        EXPECT_EQ(Text(kMain, kLevelText), "当前关卡：" + std::to_string(selected));
        EXPECT_EQ(DataSave::wave, 8) << "choosing a level unlocks nothing";
        if (Shown(kMap)) Ui().HidePanel(kMap);
    }
}

// After a level is chosen on the map the two level buttons keep their own rule for the level
// selected: below the one before the newest only 下一关's arrow can be pressed, and it steps one
// level at a time up to the newest.
TEST_F(LevelMapPanelTest, TheLevelButtonsFollowTheLevelChosenOnTheMap) {
    ShowMainWith(12, "33333333333");
    struct Case {
        int chosen;
        bool last, next;    // pressable after the choice
        const char* press;  // then pressed
        int after;
    };
    const std::vector<Case> cases = {
        {5, false, true, "next", 6},   {5, false, true, "last", 5}, {11, false, true, "next", 12},
        {12, true, false, "last", 11}, {1, false, true, "next", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        OpenMap();
        auto* grid = Get<eng::ScrollView>(kMap, "grid");
        grid->SetContentPosition({0, -LevelMapPanel::CellPosition(c.chosen).y - 400});
        ASSERT_TRUE(Tap(kMap, CellPath(c.chosen)));
        ASSERT_FALSE(Shown(kMap));
        EXPECT_EQ(DataSave::CurrenWave, c.chosen);
        EXPECT_EQ(Pressable(kMain, kLast), c.last);
        EXPECT_EQ(Pressable(kMain, kNext), c.next);
        Tap(kMain, std::string(c.press) == "next" ? kNext : kLast);
        EXPECT_EQ(DataSave::CurrenWave, c.after);
        EXPECT_EQ(Text(kMain, kLevelText), "当前关卡：" + std::to_string(c.after));
    }
    // From 5 the arrow climbs one level a tap to the newest, where the buttons turn round.
    OpenMap();
    Map().ChooseLevel(5);
    for (int level = 6; level <= 12; ++level) {
        ASSERT_TRUE(Pressable(kMain, kNext));
        Tap(kMain, kNext);
        EXPECT_EQ(DataSave::CurrenWave, level);
    }
    EXPECT_TRUE(Pressable(kMain, kLast));
    EXPECT_FALSE(Pressable(kMain, kNext));
}

// The map shows the selected level's cell in the middle of the view when it opens, as far as the
// grid scrolls.
TEST_F(LevelMapPanelTest, TheMapOpensWithTheSelectedLevelInView) {
    ShowMainWith(30, "");
    for (int selected : {1, 14, 30}) {
        SCOPED_TRACE(selected);
        DataSave::CurrenWave = selected;
        OpenMap();
        std::array<float, 4> view = CanvasBox(At(kMap, "grid"));
        std::array<float, 4> cell = CanvasBox(At(kMap, CellPath(selected)));
        EXPECT_GE(cell[1], view[1]);
        EXPECT_LE(cell[3], view[3]);
        EXPECT_TRUE(Tap(kMap, CellPath(selected))) << "nothing covers it";
    }
}

// The back key and the close button close the map and change nothing; the main panel is on top again.
TEST_F(LevelMapPanelTest, TheBackKeyAndTheCloseButtonCloseTheMap) {
    ShowMainWith(8, "");
    DataSave::CurrenWave = 7;
    Ui().ShowPanel(kMain);
    OpenMap();
    SystemInput::BackKey();
    EXPECT_FALSE(Shown(kMap));
    EXPECT_TRUE(Shown(kMain));
    EXPECT_FALSE(Shown(MenuKeys::Panel_Confirm)) << "the back key closed the map, it did not ask to quit";
    OpenMap();
    EXPECT_TRUE(Tap(kMap, "closeBtn"));
    EXPECT_FALSE(Shown(kMap));
    EXPECT_EQ(DataSave::CurrenWave, 7);
    EXPECT_EQ(Text(kMain, kLevelText), "当前关卡：7");
}
