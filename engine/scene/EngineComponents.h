#pragma once

namespace eng {

// Registers the engine's own components (widgets, camera, frame animation, skeleton) in the
// component registry under their class names. Safe to call more than once; templates call it
// before their first parse.
void RegisterEngineComponents();

}  // namespace eng
