/*
 * Builds a grid of level cells once and refreshes it from DataSave whenever Rigister runs. The
 * first run asks for the cell template and returns; when it arrives, MakeCells creates the cells
 * and ShowLevels fills them in, while later runs go straight to ShowLevels. DataSave::wave decides
 * which levels are open. A tap writes DataSave::CurrenWave, which MainPanel then reads to update
 * itself.
 */
#include "game/ui/LevelMapPanel.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Template.h"
#include "engine/ui/RectTransform.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/LevelStars.h"
#include "game/framework/Rebind.h"
#include "game/framework/ResMgr.h"
#include "game/framework/UIManager.h"
#include "game/ui/MainPanel.h"
#include "game/ui/MenuKeys.h"

// With wave at 5, levels 1 to 4 are cleared, 5 is the newest and 6 is locked. If wave is past the
// end of the table, no cell is the newest.
LevelCell::Kind LevelMapPanel::KindOf(int level) {
    if (level < DataSave::wave) return LevelCell::Kind::Cleared;
    if (level == DataSave::wave) return LevelCell::Kind::Newest;
    return LevelCell::Kind::Locked;
}

eng::Vec2 LevelMapPanel::CellPosition(int level) {
    // Levels count from 1, grid places from 0. Level 6 has index 5, so column 1 and row 1: x = (1
    // - 1.5) * 150 = -75 and y = -1.5 * 170 = -255.
    int index = level - 1;
    int column = index % kColumns, row = index / kColumns;
    return {(static_cast<float>(column) - (kColumns - 1) / 2.0f) * kColumnSpacing,
            -(static_cast<float>(row) + 0.5f) * kRowSpacing};
}

void LevelMapPanel::Rigister() {
    Rebind(closeBtn, [] {
        if (UIManager* ui = UIManager::Instance()) ui->HidePanel(MenuKeys::Panel_LevelMap);
    });
    if (starTotal)
        starTotal->SetText(eng::FormatText(MenuKeys::Text_StarTotal, LevelStars::Total(),
                                           LevelStars::kMaxStars * DataMgr::Instance().GetMaxWave()));
    if (!m_cellsAsked) {
        // Set before the request, so a second showing during the load does not make the cells
        // twice. That showing goes on to ShowLevels, which finds no cells and does nothing.
        m_cellsAsked = true;
        eng::Ref<LevelMapPanel> self = this;
        ResMgr::Instance().GetNodeAsyc(MenuKeys::Template_LevelCell,
                                       [self](const ResMgr::TemplatePtr& templ) {
                                           LevelMapPanel* panel = self.get();
                                           if (!panel || !templ) return;
                                           panel->MakeCells(*templ);
                                           // A map closed meanwhile is left alone; its next
                                           // Rigister fills the cells.
                                           if (panel->GetNode()->ActiveInHierarchy()) panel->ShowLevels();
                                       });
        return;
    }
    ShowLevels();
}

void LevelMapPanel::MakeCells(const eng::Template& templ) {
    eng::RectTransform* content = grid ? grid->Content() : nullptr;
    if (!content) {
        eng::Log::Warning("LevelMapPanel: the grid has no \"Viewport/Content\"");
        return;
    }
    int levels = DataMgr::Instance().GetMaxWave();
    eng::Ref<LevelMapPanel> self = this;
    for (int level = 1; level <= levels; ++level) {
        eng::Node* node = templ.Instantiate(content->GetNode());
        LevelCell* cell = node ? node->GetComponent<LevelCell>() : nullptr;
        if (!cell) {
            eng::Log::Warning("LevelMapPanel: the template \"" + templ.Name() + "\" has no LevelCell");
            return;
        }
        node->SetName("level" + std::to_string(level));
        eng::Vec2 at = CellPosition(level);
        node->SetLocalPosition({at.x, at.y, 0});
        cell->OnTap([self](int tapped) {
            if (LevelMapPanel* panel = self.get()) panel->ChooseLevel(tapped);
        });
        m_cells.emplace_back(cell);
    }
    // Rounds up so that a part-filled last row gets its full height: 10 levels make (10 + 3) / 4 =
    // 3 rows, 510 units.
    int rows = (levels + kColumns - 1) / kColumns;
    content->SetHeight(static_cast<float>(rows) * kRowSpacing);
}

void LevelMapPanel::ShowLevels() {
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (LevelCell* cell = m_cells[i].get()) {
            int level = static_cast<int>(i) + 1;
            cell->Show(level, KindOf(level), LevelStars::Best(level), level == DataSave::CurrenWave);
        }
    // The selected level may lie past the table: with 40 cells and 41 selected, the last row is
    // shown. Without cells the result is 0, which ScrollToLevel turns away.
    ScrollToLevel(std::min(DataSave::CurrenWave, CellCount()));
}

// The row of `level` in the middle of the view, as far as the grid can scroll.
void LevelMapPanel::ScrollToLevel(int level) {
    eng::ScrollView* view = grid.get();
    eng::RectTransform* viewport = view ? view->Viewport() : nullptr;
    if (!viewport || level < 1) return;
    // Level 6 has its centre 255 below the top; in a view 400 high the content moves to 255 - 200
    // = 55.
    float y = -CellPosition(level).y - viewport->Height() / 2;
    view->SetContentPosition({view->ContentPosition().x, y});
}

void LevelMapPanel::ChooseLevel(int level) {
    // CellCount is 0 until the cells are made, so nothing can be chosen before then.
    if (level < 1 || level > CellCount() || KindOf(level) == LevelCell::Kind::Locked) return;
    DataSave::CurrenWave = level;
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    ui->HidePanel(MenuKeys::Panel_LevelMap);
    if (MainPanel* main = ui->GetPanelComponent<MainPanel>(Define::Panel_Main)) main->CheckBtnState();
}

LevelCell* LevelMapPanel::Cell(int level) const {
    if (level < 1 || level > CellCount()) return nullptr;
    return m_cells[static_cast<size_t>(level - 1)].get();
}

void LevelMapPanel::Read(eng::FieldReader& r) {
    r.ComponentRef("closeBtn", closeBtn);
    r.ComponentRef("starTotal", starTotal);
    r.ComponentRef("grid", grid);
}
