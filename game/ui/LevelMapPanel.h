#pragma once
#include <vector>

#include "engine/base/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "game/framework/BaseUI.h"
#include "game/ui/LevelCell.h"

namespace eng {
class Template;
}

// The level map (关卡), opened from the main panel's level text: every level of the wave table in
// a scrolling grid, each level won with its best stars, the newest unlocked level marked and the
// levels beyond it locked. A tap on an open level selects it and closes the map; the main panel's
// level text and level buttons then follow the level selected.
class LevelMapPanel : public BaseUI {
public:
    ENG_COMPONENT(LevelMapPanel)

    static constexpr int kColumns = 4;
    static constexpr float kColumnSpacing = 150;
    static constexpr float kRowSpacing = 170;

    eng::Ref<eng::Button> closeBtn;
    eng::Ref<eng::Label> starTotal;  // the stars of every level together, out of all there are
    eng::Ref<eng::ScrollView> grid;  // its content holds the cells

    // Binds the close button, and shows every level as the save has it now (the cells are made at
    // the first showing, once their template has arrived), the selected level scrolled into view.
    void Rigister() override;
    // The back key closes the map, as its close button does.
    bool OnBackKey() override { return PressIfShown(closeBtn); }

    // What the map shows for `level`, by the newest unlocked level of the save.
    static LevelCell::Kind KindOf(int level);
    // Where the cell of `level` sits in the grid's content (top centre at 0, 0).
    static eng::Vec2 CellPosition(int level);

    // Selects `level` and closes the map, when the level is open; a locked level changes nothing.
    void ChooseLevel(int level);
    // The cell of `level`, or null (before the cells are made, or outside the table).
    LevelCell* Cell(int level) const;
    int CellCount() const { return static_cast<int>(m_cells.size()); }

    void Read(eng::FieldReader& r) override;

private:
    void MakeCells(const eng::Template& templ);
    void ShowLevels();
    void ScrollToLevel(int level);

    std::vector<eng::Ref<LevelCell>> m_cells;  // index: level - 1
    bool m_cellsAsked = false;
};
