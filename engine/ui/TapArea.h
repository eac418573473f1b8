#pragma once
#include <optional>

#include "engine/input/ScreenLayout.h"

namespace eng {

class Node;
class Scene;

// Where a tap reaches a node now, in canvas units: its rectangle, cut to the viewports of the scroll
// views it lies in, when the topmost target at the middle of that is the node or one under it.
// Nothing when the node is gone, inactive, has no rectangle, is scrolled out of sight or covered
// (a panel over it).
class TapArea {
public:
    TapArea() = delete;

    static std::optional<CanvasBox> Of(Scene& scene, Node* node);
};

}  // namespace eng
