/*
 * Maps points between window pixels, canvas units and world space. SetScreen turns the host's
 * layout into the viewport, which the two screen conversions read, while the world conversions go
 * through the canvas root's transform. Pixels therefore reach the world by way of the canvas. The
 * static conversions look the camera up in a scene and use a fixed scale when it has none.
 */
#include "engine/input/Camera.h"

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/scene/Scene.h"

namespace eng {

namespace {

// The layout's scale is pixels per canvas unit: at scale 0.5 the canvas covers 375 x 667 pixels.
Camera::Viewport ViewportOf(const ScreenLayout& l) {
    return {l.origin.x, l.origin.y, Camera::kCanvasWidth * l.scale, Camera::kCanvasHeight * l.scale};
}

}  // namespace

Camera::Viewport Camera::Fit(float windowWidth, float windowHeight, ScreenInsets insets) const {
    return ViewportOf(ScreenLayout::Fit(windowWidth, windowHeight, insets, m_fit));
}

// The viewport is set before the comparison, so a call with an unchanged layout still replaces one
// given to SetViewport, though it returns false and leaves the revision alone.
bool Camera::SetScreen(const ScreenLayout& layout, ScreenInsets insets, Vec2 screenSize) {
    m_viewport = ViewportOf(layout);
    if (layout == m_screen && insets == m_insets && screenSize == m_screenSize) return false;
    m_screen = layout;
    m_insets = insets;
    m_screenSize = screenSize;
    ++m_revision;
    return true;
}

Camera* Camera::Main() {
    Scene* scene = Scene::Current();
    return scene ? Main(*scene) : nullptr;
}

Camera* Camera::Main(const Scene& scene) {
    return scene.FindComponent<Camera>();
}

Node* Camera::CanvasRoot() const {
    if (Node* n = m_canvasRoot.get()) return n;
    return GetNode();
}

void Camera::SetCanvasRoot(Node* node) {
    m_canvasRoot = node;
}

Vec2 Camera::ScreenToCanvas(Vec2 pixel) const {
    const Viewport& v = m_viewport;
    // A viewport of zero width or height would mean dividing by zero, so that axis takes fraction
    // 0. The y axis is flipped: in the default viewport, pixel (375, 0) gives u 0.5 and t 0, hence
    // canvas (0, 1334).
    float u = v.width != 0 ? (pixel.x - v.x) / v.width : 0;
    float t = v.height != 0 ? (pixel.y - v.y) / v.height : 0;
    return {(u - 0.5f) * kCanvasWidth, (1 - t) * kCanvasHeight};
}

Vec2 Camera::CanvasToScreen(Vec2 canvas) const {
    const Viewport& v = m_viewport;
    return {v.x + (canvas.x / kCanvasWidth + 0.5f) * v.width,
            v.y + (1 - canvas.y / kCanvasHeight) * v.height};
}

Vec3 Camera::CanvasToWorld(Vec2 canvas) const {
    if (Node* root = CanvasRoot()) return root->TransformPoint({canvas.x, canvas.y, 0});
    return {canvas.x / kCanvasPerWorld, canvas.y / kCanvasPerWorld, 0};
}

Vec2 Camera::WorldToCanvas(Vec3 world) const {
    // Depth in the root's frame is dropped, so a point off the canvas plane does not come back
    // from CanvasToWorld unchanged.
    if (Node* root = CanvasRoot()) return root->InverseTransformPoint(world).xy();
    return {world.x * kCanvasPerWorld, world.y * kCanvasPerWorld};
}

bool Camera::InsideCanvas(Vec2 c) {
    return c.x >= -kCanvasWidth / 2 && c.x <= kCanvasWidth / 2 && c.y >= 0 && c.y <= kCanvasHeight;
}

Vec3 Camera::CanvasToWorldIn(const Scene& scene, Vec2 canvas) {
    if (Camera* cam = Main(scene)) return cam->CanvasToWorld(canvas);
    return {canvas.x / kCanvasPerWorld, canvas.y / kCanvasPerWorld, 0};
}

Vec2 Camera::WorldToCanvasIn(const Scene& scene, Vec3 world) {
    if (Camera* cam = Main(scene)) return cam->WorldToCanvas(world);
    return {world.x * kCanvasPerWorld, world.y * kCanvasPerWorld};
}

void Camera::Read(FieldReader& r) {
    r.NodeRefField("canvasRoot", m_canvasRoot);
    r.Read("fieldHalfWidth", m_fit.fieldHalfWidth);
    r.Read("maxTopExtra", m_fit.maxTopExtra);
    r.Read("columnHalfWidth", m_fit.columnHalfWidth);
    // Exactly 375 passes, as does a maxTopExtra of 0 below.
    if (m_fit.fieldHalfWidth < kCanvasWidth / 2)
        r.Fail("fieldHalfWidth", "less than half the canvas's width (375)");
    if (m_fit.maxTopExtra < 0) r.Fail("maxTopExtra", "negative");
}

void Camera::Describe(PropertyWriter& w) const {
    w.Set("viewport", Vec2{m_viewport.width, m_viewport.height});
    w.Set("viewportOrigin", Vec2{m_viewport.x, m_viewport.y});
}

}  // namespace eng
