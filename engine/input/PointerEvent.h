#pragma once
#include "engine/base/Math.h"

namespace eng {

// One pointer event as a handler receives it: where it is on the canvas (x from -375 to 375,
// y from 0 at the bottom to 1334 at the top) and in world space, and for drags the movement
// since the previous drag event.
struct PointerEvent {
    Vec2 position;       // canvas point
    Vec3 world;          // the same point in world space
    Vec2 delta;          // canvas movement since the last drag event (drags only)
    Vec3 worldDelta;     // the same in world space
    Vec2 pressPosition;  // canvas point where the press began
};

}  // namespace eng
