#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"
#include "game/framework/MonoSingleton.h"

class BaseUI;

// Registers the panels found under "panelRoot" by name, and shows and hides them by name,
// running each panel's Rigister when shown and UnRigister when hidden.
class UIManager : public MonoSingleton<UIManager> {
public:
    ENG_COMPONENT(UIManager)

    eng::NodeRef panelRoot;

    // The panel names, in registration order; each is the panel node's name and its class.
    static const std::vector<std::string>& PanelNames();

    void Init() override;
    // The first registration of a name wins.
    void AddPanel(const std::string& name, eng::Node* panel);
    eng::Node* GetPanel(const std::string& name) const;
    // The panel's component of class T, or null.
    template <class T>
    T* GetPanelComponent(const std::string& name) const {
        eng::Node* node = GetPanel(name);
        return node ? node->GetComponent<T>() : nullptr;
    }
    // Activates the panel, then runs its Rigister (again on every call).
    void ShowPanel(const std::string& name);
    // Runs the panel's UnRigister (again on every call), then deactivates it.
    void HidePanel(const std::string& name);
    bool GetPanelActive(const std::string& name) const;

private:
    std::unordered_map<std::string, eng::NodeRef> panels;
};
