#pragma once
#include <functional>

#include "engine/base/Math.h"
#include "engine/input/PointerHandler.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace eng {

class RectTransform;

// A scrolling list area: a viewport rectangle and the content inside it, moved by a drag or the
// mouse wheel (vertically unless told otherwise) and kept within the content's extent: the
// content's top edge never comes below the viewport's top, nor its bottom edge above the
// viewport's bottom while it is taller than the viewport. With the usual layout (viewport and
// content both pivoted at their top centre, the content a child of the viewport) the content's
// y runs from 0 (top of the list) to its height minus the viewport's height.
//
// The value-changed notification carries the content's displacement in canvas units since the
// previous notification (y positive when the content moved up, showing later entries). Movement is
// gathered until it reaches `notifyStep` (4 units) on an axis or the gesture ends, so a slow drag
// still notifies in steps larger than 3 units, which is what the shop's list waits for before it
// moves its entries.
class ScrollView : public Component, public PointerHandler {
public:
    ENG_COMPONENT(ScrollView)

    UiEvent<Vec2> onValueChanged;
    void AddListener(std::function<void(Vec2)> handler) { onValueChanged.AddListener(std::move(handler)); }
    void RemoveAllListeners() { onValueChanged.RemoveAllListeners(); }

    bool vertical = true;
    bool horizontal = false;
    float wheelStep = 60;  // canvas units per wheel step
    float notifyStep = 4;  // movement gathered before a notification

    // Child "Viewport" and its child "Content" unless the template names others.
    RectTransform* Viewport() const;
    RectTransform* Content() const;

    // The content's anchored position.
    Vec2 ContentPosition() const;
    // Moves the content there (kept within its extent) and notifies at once.
    void SetContentPosition(Vec2 position);
    // Moves the content by `delta` in the viewport's frame, as a drag does.
    void ScrollBy(Vec2 delta);
    // The lowest and highest anchored y the content may take.
    Vec2 VerticalRange() const;

    bool TakesDrag() const override { return true; }
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    bool OnScroll(const PointerEvent& e, float steps) override;

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void Awake() override;

private:
    Vec2 Clamped(Vec2 p) const;
    Vec2 HorizontalRange() const;
    // Moves the content and gathers the displacement; `flush` notifies whatever was gathered.
    void MoveTo(Vec2 p, bool flush);
    void Flush();

    Ref<RectTransform> m_viewport;
    Ref<RectTransform> m_content;
    Vec2 m_pending{0, 0};
};

}  // namespace eng
