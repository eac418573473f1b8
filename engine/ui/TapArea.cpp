/*
 * Turns a node's rectangle into a canvas box, narrows it by the viewport of each enabled
 * ScrollView above it, then casts a ray at the centre of what remains. The box is returned only if
 * that ray lands on the node or a descendant.
 */
#include "engine/ui/TapArea.h"

#include <algorithm>

#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace eng {

namespace {
CanvasBox BoxOf(Scene& scene, const RectTransform& rect) {
    // Starts inside out so that the first corner sets all four sides. The result is the upright
    // bounds, even of a rotated rectangle.
    CanvasBox box{1e30f, 1e30f, -1e30f, -1e30f};
    for (Vec3 corner : rect.WorldCorners()) {
        Vec2 p = Camera::WorldToCanvasIn(scene, corner);
        box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x),
               std::max(box.maxY, p.y)};
    }
    return box;
}
}  // namespace

std::optional<CanvasBox> TapArea::Of(Scene& scene, Node* node) {
    RectTransform* rect = node ? node->GetComponent<RectTransform>() : nullptr;
    if (!rect || !node->ActiveInHierarchy() || node->DestroyRequested()) return std::nullopt;
    CanvasBox box = BoxOf(scene, *rect);
    for (Node* n = node->Parent(); n; n = n->Parent())
        if (ScrollView* scroll = n->GetComponent<ScrollView>(); scroll && scroll->Enabled())
            if (RectTransform* viewport = scroll->Viewport()) {
                CanvasBox shown = BoxOf(scene, *viewport);
                // Boxes that do not meet give a negative extent, rejected below: 0 to 100 cut by
                // 150 to 300 has width -50.
                box = {std::max(box.minX, shown.minX), std::max(box.minY, shown.minY),
                       std::min(box.maxX, shown.maxX), std::min(box.maxY, shown.maxY)};
            }
    if (box.Width() <= 0 || box.Height() <= 0) return std::nullopt;
    Node* hit = PointerInput(scene).RaycastAt({(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2});
    for (Node* n = hit; n; n = n->Parent())
        if (n == node) return box;
    return std::nullopt;
}

}  // namespace eng
