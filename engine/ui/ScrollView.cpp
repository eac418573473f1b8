/*
 * Moves the content rectangle inside the viewport and tells listeners how far it went. Drags,
 * wheel steps and direct calls all pass through MoveTo, which clamps the target, sets the position
 * and adds the real displacement to m_pending. Flush sends that sum, either when it reaches
 * notifyStep or when the caller asks for it. Without a content rectangle nothing moves.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/RectTransform.h"

namespace eng {

RectTransform* ScrollView::Viewport() const {
    return m_viewport.get();
}
RectTransform* ScrollView::Content() const {
    return m_content.get();
}

Vec2 ScrollView::ContentPosition() const {
    RectTransform* c = m_content.get();
    return c ? c->AnchoredPosition() : Vec2{};
}

// Returns {lowest, highest}. With a viewport from -400 to 0 and content pivoted at its top, a
// height of 1000 gives {0, 600}. A height of 300 would put highest at -100, so the max makes it
// {0, 0} and short content stays at the top.
Vec2 ScrollView::VerticalRange() const {
    RectTransform* c = m_content.get();
    RectTransform* v = m_viewport.get();
    if (!c || !v) return {0, 0};
    float viewTop = v->LocalMax().y, viewBottom = v->LocalMin().y;
    float lowest = viewTop - (1 - c->Pivot().y) * c->Height();
    float highest = viewBottom + c->Pivot().y * c->Height();
    return {lowest, std::max(lowest, highest)};
}

Vec2 ScrollView::HorizontalRange() const {
    RectTransform* c = m_content.get();
    RectTransform* v = m_viewport.get();
    if (!c || !v) return {0, 0};
    float viewLeft = v->LocalMin().x, viewRight = v->LocalMax().x;
    float highest = viewLeft + c->Pivot().x * c->Width();
    float lowest = viewRight - (1 - c->Pivot().x) * c->Width();
    // Content narrower than the viewport is held at the left edge: a viewport from -200 to 200 and
    // a centred width of 300 give -50 for both ends.
    return {std::min(lowest, highest), highest};
}

Vec2 ScrollView::Clamped(Vec2 p) const {
    Vec2 now = ContentPosition();
    // An axis that does not scroll keeps its present position, whatever `p` asks for.
    Vec2 out = now;
    if (vertical) {
        Vec2 r = VerticalRange();
        out.y = std::clamp(p.y, r.x, r.y);
    }
    if (horizontal) {
        Vec2 r = HorizontalRange();
        out.x = std::clamp(p.x, r.x, r.y);
    }
    return out;
}

void ScrollView::MoveTo(Vec2 p, bool flush) {
    RectTransform* c = m_content.get();
    if (!c) return;
    Vec2 before = c->AnchoredPosition();
    Vec2 after = Clamped(p);
    c->SetAnchoredPosition(after);
    // Counts the movement after clamping, so pushing against an end adds nothing, and 3 units up
    // then 3 down cancel out.
    m_pending = m_pending + (after - before);
    if (flush || std::abs(m_pending.x) >= notifyStep || std::abs(m_pending.y) >= notifyStep) Flush();
}

void ScrollView::Flush() {
    if (m_pending == Vec2{0, 0}) return;
    Vec2 moved = m_pending;
    // Cleared before the handlers run, so that movement they cause is gathered anew and not wiped
    // or sent twice.
    m_pending = {0, 0};
    onValueChanged.Invoke(moved);
}

void ScrollView::SetContentPosition(Vec2 position) {
    MoveTo(position, true);
}

void ScrollView::ScrollBy(Vec2 delta) {
    MoveTo(ContentPosition() + delta, false);
}

void ScrollView::OnDrag(const PointerEvent& e) {
    RectTransform* c = m_content.get();
    if (!c || !c->GetNode()) return;
    // The pointer's movement in the frame the content's position lives in.
    Node* frame = c->GetNode()->Parent();
    // Transformed as a vector, since a displacement must take the parent's rotation and scale but
    // not its translation.
    Vec3 d = frame ? frame->WorldMatrix().Inverse().ApplyVector(e.worldDelta) : e.worldDelta;
    ScrollBy({d.x, d.y});
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    Flush();
}

bool ScrollView::OnScroll(const PointerEvent&, float steps) {
    if (!vertical || !m_content.get()) return false;
    // Positive steps lower y, towards the top of the list: 2 steps of 60 move it by -120. A wheel
    // has no end of gesture, so it notifies at once.
    MoveTo(ContentPosition() - Vec2{0, steps * wheelStep}, true);
    return true;
}

void ScrollView::Read(FieldReader& r) {
    r.ComponentRef("viewport", m_viewport);
    r.ComponentRef("content", m_content);
    r.Read("vertical", vertical);
    r.Read("horizontal", horizontal);
    r.ReadWithin("wheelStep", wheelStep, 0, 100000);
    r.ReadWithin("notifyStep", notifyStep, 0, 100000);
}

void ScrollView::Awake() {
    Node* n = GetNode();
    if (!n) return;
    // Only references that are not alive are looked up by name, so those the template set take
    // precedence.
    if (!m_viewport.alive())
        if (Node* v = n->Find("Viewport"); v && v != n) m_viewport = v->GetComponent<RectTransform>();
    if (!m_content.alive())
        if (Node* c = n->Find("Viewport/Content"); c && c != n) m_content = c->GetComponent<RectTransform>();
}

void ScrollView::Describe(PropertyWriter& w) const {
    w.Set("contentPosition", ContentPosition());
    if (RectTransform* c = m_content.get()) w.Set("contentSize", c->Size());
}

}  // namespace eng
