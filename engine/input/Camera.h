#pragma once
#include "engine/base/Math.h"
#include "engine/input/ScreenLayout.h"
#include "engine/scene/Component.h"

namespace eng {

class Scene;

// Converts between the window's pixels, the canvas and the world. The canvas is 750 x 1334
// reference units, portrait, with its origin at the bottom centre (x from -375 to 375, y from 0 to
// 1334); its frame is the local frame of the canvas root node, which is scaled 0.01 so that one
// world unit is 100 canvas units. The screen shows the canvas and more around it (ScreenLayout):
// the host gives the layout in window pixels (y downward), from which the viewport is where the
// reference canvas lies. Without a host the screen is exactly the reference canvas.
class Camera : public Component {
public:
    ENG_COMPONENT(Camera)

    static constexpr float kCanvasWidth = 750;
    static constexpr float kCanvasHeight = 1334;
    static constexpr float kCanvasPerWorld = 100;

    struct Viewport {
        float x = 0, y = 0, width = kCanvasWidth, height = kCanvasHeight;
    };
    // Where the reference canvas lies on a window of that size and insets, as the scene's fit asks.
    Viewport Fit(float windowWidth, float windowHeight, ScreenInsets insets = {}) const;

    // The scene's camera: the first active camera in the current scene, or null.
    static Camera* Main();
    static Camera* Main(const Scene& scene);

    Viewport GetViewport() const { return m_viewport; }
    void SetViewport(Viewport v) { m_viewport = v; }
    // What the game asks of the screen's shape (the scene file's "fit" fields).
    const ScreenFit& GetFit() const { return m_fit; }
    void SetFit(const ScreenFit& fit) { m_fit = fit; }
    // The screen as the host last laid it out (window pixels), with the insets it was given; the
    // viewport follows it. True when anything changed, which counts a new revision.
    bool SetScreen(const ScreenLayout& layout, ScreenInsets insets, Vec2 screenSize);
    const ScreenLayout& Screen() const { return m_screen; }
    ScreenInsets Insets() const { return m_insets; }
    Vec2 ScreenSize() const { return m_screenSize; }
    int ScreenRevision() const { return m_revision; }
    // The node whose local frame is the canvas: the node named in the template, else the camera's own.
    Node* CanvasRoot() const;
    void SetCanvasRoot(Node* node);

    Vec2 ScreenToCanvas(Vec2 pixel) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
    Vec3 CanvasToWorld(Vec2 canvas) const;
    Vec2 WorldToCanvas(Vec3 world) const;
    // A window pixel (depth 0) as a world point: where a tap lands in the battle.
    Vec3 ScreenToWorld(Vec2 pixel) const { return CanvasToWorld(ScreenToCanvas(pixel)); }
    Vec2 WorldToScreen(Vec3 world) const { return CanvasToScreen(WorldToCanvas(world)); }
    static bool InsideCanvas(Vec2 canvas);

    // Canvas and world through the scene's camera, or, without one, through the standard canvas
    // root (at the world origin, scaled 0.01).
    static Vec3 CanvasToWorldIn(const Scene& scene, Vec2 canvas);
    static Vec2 WorldToCanvasIn(const Scene& scene, Vec3 world);

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;

private:
    Viewport m_viewport;
    ScreenFit m_fit;
    ScreenLayout m_screen;
    ScreenInsets m_insets;
    Vec2 m_screenSize{kCanvasWidth, kCanvasHeight};
    int m_revision = 0;
    NodeRef m_canvasRoot;
};

}  // namespace eng
