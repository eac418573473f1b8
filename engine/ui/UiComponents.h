#pragma once

namespace eng {

// Registers the widgets (rect transform, image, label, button, slider, toggle and its group, input
// field, scroll view, canvas group) in the component registry under their class names.
void RegisterUiComponents();

}  // namespace eng
