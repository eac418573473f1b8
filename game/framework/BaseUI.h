#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

// Base of every panel: the hooks run when the panel is shown (Rigister), hidden (UnRigister) and
// on every frame while it is visible (OnUpdate). Panels bind their buttons in Rigister by first
// removing every click handler a button has.
class BaseUI : public eng::Component {
public:
    ENG_COMPONENT(BaseUI)

    virtual void Rigister() {}
    virtual void UnRigister() {}
    virtual void OnUpdate() {}

    // Destroys every direct child of `parent` (collected first; gone at the end of the frame).
    void RemoveAllChildItem(eng::Node* parent);
    // Calls `cb` after `timer` seconds unless the panel is hidden first (the wait belongs to it).
    void Delay(float timer, std::function<void()> cb);

    void Update() override { OnUpdate(); }

private:
    static eng::Task DoSomeThing(float timer, std::function<void()> cb);
};
