/*
 * Looks up the known panels under "panelRoot" once, in Init, and afterwards serves requests by
 * name from that table. Showing or hiding a name that is not registered does nothing.
 */
#include "game/framework/UIManager.h"

#include "engine/scene/Scene.h"
#include "game/framework/BaseUI.h"

const std::vector<std::string>& UIManager::PanelNames() {
    static const std::vector<std::string> names = {
        "MainPanel",   "BattlePanel",   "SkillSelectPanel", "SettlementPanel", "ShopPanel",
        "PromptPanel", "LevelMapPanel", "SettingPanel",     "TipPanel",        "HeartenPanel",
        "PausePanel",  "ConfirmPanel",  "HintPanel"};
    return names;
}

void UIManager::Init() {
    MonoSingleton<UIManager>::Init();
    eng::Scene* scene = eng::Scene::Current();
    panelRoot = scene ? scene->FindByName("panelRoot") : nullptr;
    if (!panelRoot) {
        eng::Log::Error("UIManager: the scene has no node \"panelRoot\"");
        // The table stays empty in this case, so later lookups give null. A single missing panel,
        // by contrast, is only logged below and the others are still registered.
        return;
    }
    for (const std::string& name : PanelNames()) {
        eng::Node* panel = panelRoot->FindChild(name);
        if (panel)
            AddPanel(name, panel);
        else
            eng::Log::Error("UIManager: panelRoot has no panel \"" + name + "\"");
    }
}

void UIManager::AddPanel(const std::string& name, eng::Node* panel) {
    if (panels.count(name)) return;
    panels[name] = panel;
}

eng::Node* UIManager::GetPanel(const std::string& name) const {
    auto it = panels.find(name);
    // A panel destroyed since registration also reads as null, so callers handle it like an
    // unknown name.
    return it == panels.end() ? nullptr : it->second.get();
}

void UIManager::ShowPanel(const std::string& name) {
    eng::Node* panel = GetPanel(name);
    if (!panel) return;
    panel->SetActive(true);
    // Rigister runs on a panel that is already active, and HidePanel mirrors the order so that
    // UnRigister does too. A panel without a BaseUI is simply switched on or off.
    if (BaseUI* ui = panel->GetComponent<BaseUI>()) ui->Rigister();
}

void UIManager::HidePanel(const std::string& name) {
    eng::Node* panel = GetPanel(name);
    if (!panel) return;
    if (BaseUI* ui = panel->GetComponent<BaseUI>()) ui->UnRigister();
    panel->SetActive(false);
}

bool UIManager::GetPanelActive(const std::string& name) const {
    eng::Node* panel = GetPanel(name);
    // A panel that is itself active under an inactive parent counts as not active.
    return panel && panel->ActiveInHierarchy();
}
