#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

// Base of every panel: the hooks run when the panel is shown (Rigister), hidden (UnRigister) and
// on every frame while it is visible (OnUpdate). Panels bind their buttons in Rigister by first
// removing every click handler a button has.
class BaseUI : public eng::Component {
public:
    ENG_COMPONENT(BaseUI)

    virtual void Rigister() {}
    virtual void UnRigister() {}
    virtual void OnUpdate() {}
    // The back key (Escape, the phone's back key) while this panel is the top one shown; true when
    // the panel did something with it. Most panels ignore it.
    virtual bool OnBackKey() { return false; }

    // Destroys every direct child of `parent` (collected first; gone at the end of the frame).
    void RemoveAllChildItem(eng::Node* parent);
    // Calls `cb` after `timer` seconds unless the panel is hidden first (the wait belongs to it).
    void Delay(float timer, std::function<void()> cb);

    void Update() override { OnUpdate(); }

protected:
    // Presses the button as a tap would, when it is shown and can be pressed; true when it was.
    static bool PressIfShown(const eng::Ref<eng::Button>& button);

private:
    static eng::Task DoSomeThing(float timer, std::function<void()> cb);
};
