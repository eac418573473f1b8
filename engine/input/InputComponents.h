#pragma once

namespace eng {

// Registers the input components (the camera that turns window points into world points) in the
// component registry under their class names.
void RegisterInputComponents();

}  // namespace eng
