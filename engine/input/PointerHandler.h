#pragma once
#include "engine/input/PointerEvent.h"

namespace eng {

// What a component implements to take taps: PointerInput sends a tap to the nearest handler at or
// above the topmost raycast target, and a drag to the nearest handler there that takes drags.
// A component is a handler only while it is active and enabled. Game components derive from
// Component and from this interface, and override what they need.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual void OnPointerDown(const PointerEvent&) {}
    // Sent to the handler that took the press, wherever the pointer is released.
    virtual void OnPointerUp(const PointerEvent&) {}
    // A press and release on the same target, with no drag in between.
    virtual void OnPointerClick(const PointerEvent&) {}

    // Whether this handler takes a drag that begins on it or below it (scroll views, sliders).
    virtual bool TakesDrag() const { return false; }
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

    // A mouse wheel over the handler; true when it used the movement. `steps` is positive for
    // the wheel turned away from the player (scrolling up the list).
    virtual bool OnScroll(const PointerEvent&, float /*steps*/) { return false; }
};

}  // namespace eng
