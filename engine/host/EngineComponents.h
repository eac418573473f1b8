#pragma once

namespace eng {

// Registers the engine's own components (widgets, camera, frame animation, skeleton) in the
// component registry under their class names. Safe to call more than once; every host calls it
// when it is made, so templates read after that know the engine's types.
void RegisterEngineComponents();

}  // namespace eng
