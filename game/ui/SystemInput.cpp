#include "game/ui/SystemInput.h"

#include <memory>

#include "engine/scene/Node.h"
#include "game/data/Define.h"
#include "game/framework/BaseUI.h"
#include "game/framework/UIManager.h"
#include "game/ui/BattlePanel.h"
#include "game/ui/BattleScreenKeys.h"

namespace {

// The panel drawn over all the others: the last one shown in the panel root's order (with
// `underHint`, the one under a first-battle hint).
BaseUI* TopPanel(bool underHint = false) {
    UIManager* ui = UIManager::Instance();
    eng::Node* root = ui ? ui->panelRoot.get() : nullptr;
    if (!root) return nullptr;
    const auto& children = root->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        eng::Node* panel = it->get();
        if (!panel->ActiveInHierarchy() || panel->DestroyRequested()) continue;
        if (underHint && panel->Name() == BattleScreenKeys::Panel_Hint) continue;
        if (BaseUI* base = panel->GetComponent<BaseUI>()) return base;
    }
    return nullptr;
}

}  // namespace

void SystemInput::BackKey() {
    if (BaseUI* top = TopPanel()) top->OnBackKey();
}

void SystemInput::EnteredBackground() {
    // A hint shown over the battle does not keep it from pausing.
    auto* battle = dynamic_cast<BattlePanel*>(TopPanel(true));
    if (battle) battle->OnClickPauseBtn();
}
