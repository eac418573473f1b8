/*
 * Tells where a node's rectangle lies and whether a point or tap falls on it, in the node's own
 * frame and in the world. World points are taken back through the inverse of the node's matrix and
 * tested against the upright rectangle there, so rotation and scale need no geometry of their own.
 * The anchored position is not stored here; it is read from and written to the node.
 */
#include "engine/ui/RectTransform.h"

#include <string>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"

namespace eng {

Vec2 RectTransform::AnchoredPosition() const {
    return GetNode() ? GetNode()->LocalPosition().xy() : Vec2{};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    if (!GetNode()) return;
    Vec3 pos = GetNode()->LocalPosition();
    // The depth is carried over, so moving the rectangle leaves the node's z alone.
    GetNode()->SetLocalPosition({p.x, p.y, pos.z});
}

// All four edges count as inside, so a point on an edge shared by two rectangles is in both.
bool RectTransform::ContainsLocal(Vec2 p) const {
    Vec2 lo = LocalMin(), hi = LocalMax();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
    Vec2 lo = LocalMin(), hi = LocalMax();
    Affine m = GetNode() ? GetNode()->WorldMatrix() : Affine{};
    return {m.Apply({lo.x, lo.y, 0}), m.Apply({hi.x, lo.y, 0}), m.Apply({hi.x, hi.y, 0}),
            m.Apply({lo.x, hi.y, 0})};
}

Vec3 RectTransform::WorldCenter() const {
    Vec2 c = LocalCenter();
    return GetNode() ? GetNode()->TransformPoint({c.x, c.y, 0}) : Vec3{c.x, c.y, 0};
}

Vec2 RectTransform::WorldToLocal(Vec3 world) const {
    if (!GetNode()) return world.xy();
    return GetNode()->WorldMatrix().Inverse().Apply(world).xy();
}

bool RectTransform::ContainsWorld(Vec3 world) const {
    if (!GetNode()) return false;
    Affine m = GetNode()->WorldMatrix();
    // This determinant is zero when the node is flattened to a line or a point; such a matrix has
    // no inverse.
    if (m.a * m.d - m.b * m.c == 0) return false;
    return ContainsLocal(m.Inverse().Apply(world).xy());
}

// The raycast flag is not consulted here. A plain rectangle without a margin takes the
// ContainsWorld path; the rest measure from the rectangle's centre.
bool RectTransform::TakesTapAt(Vec3 world) const {
    if (!m_round) {
        if (m_hitMargin <= 0) return ContainsWorld(world);
    }
    if (!GetNode()) return false;
    Affine m = GetNode()->WorldMatrix();
    if (m.a * m.d - m.b * m.c == 0) return false;
    Vec2 p = m.Inverse().Apply(world).xy() - LocalCenter();
    // The margin is in the node's own units, so it scales with the node: 10 on a node scaled by 2
    // reaches 20 in the world.
    float rx = m_size.x / 2 + m_hitMargin, ry = m_size.y / 2 + m_hitMargin;
    if (rx <= 0 || ry <= 0) return false;
    if (!m_round) return p.x >= -rx && p.x <= rx && p.y >= -ry && p.y <= ry;
    float u = p.x / rx, v = p.y / ry;
    // For size 100 x 60 and margin 10 the radii are 60 and 40. A tap at (30, 20) from the centre
    // gives 0.5 and hits; (55, 35) gives about 1.6 and misses, though the grown rectangle holds
    // it.
    return u * u + v * v <= 1;
}

void RectTransform::Read(FieldReader& r) {
    r.ReadWithin("size", m_size, 0, 100000);
    r.Read("pivot", m_pivot);
    r.Read("raycast", m_raycast);
    if (r.Has("hitShape")) {
        std::string shape;
        if (r.Read("hitShape", shape)) {
            if (shape != "rect" && shape != "circle")
                r.Fail("hitShape", "\"" + shape + "\" is neither \"rect\" nor \"circle\"");
            m_round = shape == "circle";
        }
    }
    r.Read("hitMargin", m_hitMargin);
    if (m_hitMargin < 0) r.Fail("hitMargin", "negative");
}

void RectTransform::Describe(PropertyWriter& w) const {
    w.Set("size", m_size);
    w.Set("pivot", m_pivot);
    w.Set("anchoredPosition", AnchoredPosition());
    w.Set("raycast", m_raycast);
    if (m_round) w.Set("hitShape", "circle");
    if (m_hitMargin > 0) w.Set("hitMargin", m_hitMargin);
}

}  // namespace eng
