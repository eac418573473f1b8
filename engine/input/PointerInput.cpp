/*
 * Turns a stream of canvas points into handler calls on scene components. Press records the target
 * and its handler, Move may promote the press to a drag, and Release or Cancel ends it; all of
 * them share the pressed and dragging flags and the weakly held target and handlers. Raycasts and
 * events both convert points through the scene's camera. Keyboard calls skip this path and go to
 * the focused input field, if there is one.
 */
#include "engine/input/PointerInput.h"

#include "engine/input/Camera.h"
#include "engine/input/PointerHandler.h"
#include "engine/scene/Scene.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

struct Hit {
    Node* node = nullptr;
    int layer = 0;
    int order = 0;
};

// Walks the tree depth first, parent before children, and numbers the nodes as it goes, so a
// higher order means drawn later. An inactive node, or one about to be destroyed, cuts off its
// whole subtree. A node that misses the point does not: its children may lie outside its rectangle
// and are still tested.
void Collect(Node* n, Vec3 world, int& order, Hit& best) {
    if (!n->ActiveSelf() || n->DestroyRequested()) return;
    ++order;
    RectTransform* rect = n->GetComponent<RectTransform>();
    if (rect && rect->Enabled() && rect->Raycast() && rect->TakesTapAt(world)) {
        int layer = n->EffectiveSortingLayer();
        // The layer decides first and the order only breaks ties: layer 1 with order 3 beats layer
        // 0 with order 9.
        if (!best.node || layer > best.layer || (layer == best.layer && order > best.order))
            best = {n, layer, order};
    }
    for (const auto& child : n->Children())
        Collect(child.get(), world, order, best);
}

}  // namespace

PointerHandler* PointerInput::AsHandler(Component* c) {
    // The handler interface is not a base of Component, so reaching it takes a dynamic cast; null
    // passes through, which covers handlers that are gone.
    return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

// Climbs from the node to the root and returns the first match. With takesDrag set it passes over
// handlers that refuse drags, so a press on a button inside a scroll view goes to the button while
// the drag goes to the view.
Component* PointerInput::HandlerFrom(Node* node, bool takesDrag) {
    for (Node* n = node; n; n = n->Parent())
        for (const auto& c : n->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            PointerHandler* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && (!takesDrag || h->TakesDrag())) return c.get();
        }
    return nullptr;
}

Node* PointerInput::RaycastAt(Vec2 canvas) const {
    Vec3 world = Camera::CanvasToWorldIn(m_scene, canvas);
    Hit best;
    int order = 0;
    Collect(m_scene.Root(), world, order, best);
    return best.node;
}

PointerEvent PointerInput::MakeEvent(Vec2 canvas) const {
    PointerEvent e;
    e.position = canvas;
    e.world = Camera::CanvasToWorldIn(m_scene, canvas);
    e.pressPosition = m_pressPos;
    return e;
}

void PointerInput::Press(Vec2 canvas) {
    // A second press while one is held is ignored, so the first keeps its target and start point.
    if (m_pressed) return;
    m_pressed = true;
    m_dragging = false;
    m_pressPos = m_lastPos = canvas;
    PointerEvent e = MakeEvent(canvas);
    m_lastWorld = e.world;
    Node* target = RaycastAt(canvas);
    m_pressTarget = target;
    Component* handler = target ? HandlerFrom(target, false) : nullptr;
    m_pressHandler = handler;
    m_dragHandler.reset();
    // The edit ends before the new handler hears of the press. Pressing the focused field itself
    // keeps its focus; pressing empty space, where the handler is null, ends it.
    if (InputField* focused = InputField::Focused(); focused && focused != handler) focused->Blur();
    if (PointerHandler* h = AsHandler(m_pressHandler.get())) h->OnPointerDown(e);
}

void PointerInput::Move(Vec2 canvas) {
    if (!m_pressed) return;
    PointerEvent e = MakeEvent(canvas);
    if (!m_dragging) {
        // Until a drag starts, m_lastPos stays at the press point, so the distance is measured
        // from there and small moves add up.
        if ((canvas - m_pressPos).Length() <= kDragThreshold) return;
        Node* target = m_pressTarget.get();
        Component* drag = target ? HandlerFrom(target, true) : nullptr;
        if (!drag) return;  // nothing here scrolls: the press can still end in a click
        m_dragging = true;
        m_dragHandler = drag;
        // The first delta covers the whole way from the press, so the threshold swallows no
        // movement: from x 0, a move to 5 is ignored, one to 12 gives delta 12, and one to 15 then
        // gives 3. OnBeginDrag and OnDrag receive this same event, so a handler that sums deltas
        // must count it once.
        e.delta = canvas - m_pressPos;
        e.worldDelta = e.world - Camera::CanvasToWorldIn(m_scene, m_pressPos);
        if (PointerHandler* h = AsHandler(drag)) {
            h->OnBeginDrag(e);
            h->OnDrag(e);
        }
    } else {
        e.delta = canvas - m_lastPos;
        e.worldDelta = e.world - m_lastWorld;
        if (PointerHandler* h = AsHandler(m_dragHandler.get())) h->OnDrag(e);
    }
    m_lastPos = canvas;
    m_lastWorld = e.world;
}

void PointerInput::Release(Vec2 canvas) {
    if (!m_pressed) return;
    // A release away from the last point first counts as a move, so a jump of 20 units with no
    // Move between still begins a drag and yields no click.
    if (canvas != m_lastPos) Move(canvas);
    PointerEvent e = MakeEvent(canvas);
    bool dragged = m_dragging;
    // The handles are copied and the state cleared before any handler runs, so a handler sees
    // Pressed() as false and may start a new press without it being wiped afterwards.
    Ref<Component> pressHandler = m_pressHandler;
    Ref<Component> dragHandler = m_dragHandler;
    NodeRef pressTarget = m_pressTarget;
    m_pressed = false;
    m_dragging = false;
    m_pressTarget.reset();
    m_pressHandler.reset();
    m_dragHandler.reset();

    if (dragged)
        if (PointerHandler* h = AsHandler(dragHandler.get())) h->OnEndDrag(e);
    if (PointerHandler* h = AsHandler(pressHandler.get())) h->OnPointerUp(e);
    if (dragged) return;
    // The raycast runs after OnPointerUp, so it sees whatever that handler changed in the scene.
    // The null check matters: a press and release on empty space would otherwise compare equal.
    Node* target = RaycastAt(canvas);
    if (!target || target != pressTarget.get()) return;
    if (PointerHandler* h = AsHandler(HandlerFrom(target, false))) h->OnPointerClick(e);
}

void PointerInput::Cancel() {
    if (!m_pressed) return;
    // The event carries the last recorded point, which is the press point when no drag had begun.
    PointerEvent e = MakeEvent(m_lastPos);
    if (m_dragging)
        if (PointerHandler* h = AsHandler(m_dragHandler.get())) h->OnEndDrag(e);
    if (PointerHandler* h = AsHandler(m_pressHandler.get())) h->OnPointerUp(e);
    m_pressed = false;
    m_dragging = false;
    m_pressTarget.reset();
    m_pressHandler.reset();
    m_dragHandler.reset();
}

void PointerInput::Wheel(Vec2 canvas, float steps) {
    Node* target = RaycastAt(canvas);
    PointerEvent e = MakeEvent(canvas);
    for (Node* n = target; n; n = n->Parent())
        for (const auto& c : n->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            // A handler that returns false lets the wheel go on to the next component and then to
            // the parents, so a list that cannot scroll further can leave it to an outer one.
            if (PointerHandler* h = dynamic_cast<PointerHandler*>(c.get()); h && h->OnScroll(e, steps))
                return;
        }
}

void PointerInput::TextInput(std::string_view utf8) {
    if (InputField* f = InputField::Focused()) f->CommitText(utf8);
}

void PointerInput::TextComposition(std::string_view utf8) {
    if (InputField* f = InputField::Focused()) f->SetComposition(utf8);
}

void PointerInput::Backspace() {
    if (InputField* f = InputField::Focused()) f->Backspace();
}

void PointerInput::Return() {
    if (InputField* f = InputField::Focused()) f->Submit();
}

bool PointerInput::Back() {
    if (!onBack) return false;
    onBack();
    return true;
}

Node* PointerInput::Tap(Vec2 canvas) {
    Node* hit = RaycastAt(canvas);
    // The handlers run by the tap may destroy the node, so it is held by reference and the result
    // is null if it is gone.
    NodeRef ref(hit);
    Press(canvas);
    Release(canvas);
    return ref.get();
}

Vec2 PointerInput::CanvasCenterOf(const Node* node) const {
    if (!node) return {};
    RectTransform* rect = node->GetComponent<RectTransform>();
    // A node without a rectangle is represented by its own position.
    Vec3 world = rect ? rect->WorldCenter() : node->Position();
    return Camera::WorldToCanvasIn(m_scene, world);
}

Node* PointerInput::Click(const Node* node) {
    if (!node) return nullptr;
    return Tap(CanvasCenterOf(node));
}

}  // namespace eng
