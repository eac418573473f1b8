/*
 * Helpers shared by panels: clearing a container node, running a callback after a wait, and
 * pressing a button from code.
 */
#include "game/framework/BaseUI.h"

#include <vector>

void BaseUI::RemoveAllChildItem(eng::Node* parent) {
    if (!parent) return;
    std::vector<eng::Node*> children;
    for (const auto& c : parent->Children())
        children.push_back(c.get());
    for (eng::Node* c : children)
        c->Destroy();
}

void BaseUI::Delay(float timer, std::function<void()> cb) {
    StartTask(DoSomeThing(timer, std::move(cb)));
}

// Takes the callback by value, so the suspended task owns its copy during the wait.
eng::Task BaseUI::DoSomeThing(float timer, std::function<void()> cb) {
    co_await eng::Wait(timer);
    if (cb) cb();
}

bool BaseUI::PressIfShown(const eng::Ref<eng::Button>& button) {
    eng::Button* b = button.get();
    if (!b || !b->GetNode()->ActiveInHierarchy() || !b->Interactable()) return false;
    b->Click();
    return true;
}
