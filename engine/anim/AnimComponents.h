#pragma once

namespace eng {

// Registers the animation components (frame animation, skeleton, particle field) in the component
// registry under their class names.
void RegisterAnimComponents();

}  // namespace eng
