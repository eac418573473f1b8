#pragma once
#include <array>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace eng {

// The rectangle of a UI node: its size and pivot in the node's own frame, its anchored position
// (the node's local x and y), and whether the node takes taps. The rectangle spans from
// -pivot * size to (1 - pivot) * size around the node's origin; hit tests follow the node's
// world transform, so scaled and rotated parents are honoured.
class RectTransform : public Component {
public:
    ENG_COMPONENT(RectTransform)

    Vec2 Size() const { return m_size; }
    void SetSize(Vec2 size) { m_size = size; }
    float Width() const { return m_size.x; }
    float Height() const { return m_size.y; }
    void SetWidth(float w) { m_size.x = w; }
    void SetHeight(float h) { m_size.y = h; }
    Vec2 Pivot() const { return m_pivot; }
    void SetPivot(Vec2 pivot) { m_pivot = pivot; }

    // The node's local x and y.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);

    // Only a node whose rectangle says so is a raycast target (buttons, cards, the battlefield).
    bool Raycast() const { return m_raycast; }
    void SetRaycast(bool on) { m_raycast = on; }
    // A round target (a round button) takes taps only inside the ellipse drawn in its rectangle,
    // grown by the margin on every side (for a finger's width); a tap outside it goes to whatever
    // lies under it.
    bool Round() const { return m_round; }
    void SetRound(bool on) { m_round = on; }
    float HitMargin() const { return m_hitMargin; }
    void SetHitMargin(float margin) { m_hitMargin = margin; }
    // Whether a tap at a world point lands on this target: inside the rectangle, or for a round one
    // inside its circle and margin.
    bool TakesTapAt(Vec3 world) const;

    // Lower-left corner and size in the node's frame.
    Vec2 LocalMin() const { return {-m_pivot.x * m_size.x, -m_pivot.y * m_size.y}; }
    Vec2 LocalMax() const { return {(1 - m_pivot.x) * m_size.x, (1 - m_pivot.y) * m_size.y}; }
    Vec2 LocalCenter() const { return {(0.5f - m_pivot.x) * m_size.x, (0.5f - m_pivot.y) * m_size.y}; }
    bool ContainsLocal(Vec2 p) const;

    // World-space corners: lower left, lower right, upper right, upper left.
    std::array<Vec3, 4> WorldCorners() const;
    Vec3 WorldCenter() const;
    // Whether a world point falls inside the rectangle (never for a node scaled to nothing).
    bool ContainsWorld(Vec3 world) const;
    // A world point in the rectangle's own frame.
    Vec2 WorldToLocal(Vec3 world) const;

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;

private:
    Vec2 m_size{0, 0};
    Vec2 m_pivot{0.5f, 0.5f};
    bool m_raycast = false;
    bool m_round = false;
    float m_hitMargin = 0;
};

}  // namespace eng
