#pragma once
#include <functional>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/input/PointerEvent.h"

namespace eng {

class Component;
class Node;
class PointerHandler;
class Scene;

// Routes the host's pointer and keyboard events into the scene. Points are canvas points (the
// host converts window pixels through the Camera). A press goes to the topmost raycast target
// under it: the one drawn last, in tree order, nodes of a higher sorting layer over those of a
// lower one; inactive nodes (or nodes under inactive parents) are never targets. The target's
// nearest pointer handler, on it or above it, takes the press; a target without one swallows the
// tap (a cover node). A press and release on the same target is a click. Once the pointer moves
// more than kDragThreshold from the press it becomes a drag for the nearest handler that takes
// drags (a scroll view, a slider), and no click follows; where nothing takes drags it stays a tap.
// Text goes to the focused input field; a press anywhere else ends that field's edit.
class PointerInput {
public:
    static constexpr float kDragThreshold = 8;  // canvas units

    explicit PointerInput(Scene& scene) : m_scene(scene) {}

    void Press(Vec2 canvas);
    void Move(Vec2 canvas);
    void Release(Vec2 canvas);
    // The pointer was lost (the window lost focus): a drag ends where it is, no click.
    void Cancel();
    // A mouse wheel over a point; positive steps for the wheel turned away from the player.
    void Wheel(Vec2 canvas, float steps);

    void TextInput(std::string_view utf8);
    void TextComposition(std::string_view utf8);
    void Backspace();
    void Return();
    // The back key (Escape, the phone's back key), handed to `onBack`; false when nothing takes it
    // (the window host then quits, as it always did).
    bool Back();
    std::function<void()> onBack;

    // The topmost raycast target at a canvas point, or null.
    Node* RaycastAt(Vec2 canvas) const;
    // A press and release at one point, routed like the player's. Returns the target hit.
    Node* Tap(Vec2 canvas);
    // A tap at the centre of a node's rectangle (automation's click by path). Returns the target
    // hit: the node itself or one of its children, another node when something covers it, or null.
    Node* Click(const Node* node);
    // The canvas point at the centre of a node's rectangle (its origin when it has none).
    Vec2 CanvasCenterOf(const Node* node) const;

    bool Pressed() const { return m_pressed; }
    bool Dragging() const { return m_dragging; }

private:
    PointerEvent MakeEvent(Vec2 canvas) const;
    // The nearest active and enabled handler at or above `node` (one that takes drags if asked).
    static Component* HandlerFrom(Node* node, bool takesDrag);
    static PointerHandler* AsHandler(Component* c);

    Scene& m_scene;
    bool m_pressed = false;
    bool m_dragging = false;
    Vec2 m_pressPos;
    Vec2 m_lastPos;
    Vec3 m_lastWorld;
    NodeRef m_pressTarget;
    Ref<Component> m_pressHandler;
    Ref<Component> m_dragHandler;
};

}  // namespace eng
