#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace eng {

class Camera;
class Scene;

// Keeps a node where the screen's shape wants it (see ScreenLayout). The template places the node
// on the reference canvas (750 x 1334); the anchor moves it by as much as the safe area's edges
// named in `follow` ("top", "bottom", "left", "right"; "middle" for the safe area's centre line)
// moved from the reference canvas's (along an axis it follows, regardless of how far anchored
// parents moved), and then
// moves the sides of its rectangle named in `extend` out to the screen's edges (or, with
// `extendTo` "column", to the column the portrait game keeps to): a top bar stays below a notch, a
// dimming cover or a tiled background fills the whole screen. The node's parent is taken to be in
// the canvas's frame, moved at most (every panel is). A node moved by the game's code needs no
// anchor.
class ScreenAnchor : public Component {
public:
    ENG_COMPONENT(ScreenAnchor)

    enum Side { Top = 1, Bottom = 2, Left = 4, Right = 8, Middle = 16 };

    int Follow() const { return m_follow; }
    void SetFollow(int sides) { m_follow = sides; }
    int Extend() const { return m_extend; }
    void SetExtend(int sides) { m_extend = sides; }
    bool ExtendToColumn() const { return m_toColumn; }
    void SetExtendToColumn(bool on) { m_toColumn = on; }

    // Mirrored, the node stands where the template's place mirrored across the canvas's centre line
    // puts it, following the other side (a left-handed layout); it moves there at once.
    bool Mirrored() const { return m_mirrored; }
    void SetMirrored(bool on);
    // Moved by `offset` (canvas units) from the template's place, mirrored or not; at once.
    Vec2 Offset() const { return m_offset; }
    void SetOffset(Vec2 offset);

    // How far the anchor has moved its node from where the template put it (parent's frame).
    Vec2 Shift() const;

    // Places the node for the scene's screen now (the reference place when the scene has no camera).
    void Apply();
    // Places every anchored node of the scene, active or not, parents before their children: the
    // host calls it when the screen's shape changes.
    static void ApplyAll(const Scene& scene);

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void OnEnable() override;

private:
    void Apply(const Camera* camera);

    int m_follow = 0;
    int m_extend = 0;
    bool m_toColumn = false;
    bool m_mirrored = false;
    Vec2 m_offset{0, 0};
    bool m_captured = false;
    Vec3 m_refPosition;
    Vec2 m_refSize;
    int m_appliedRevision = -1;
};

}  // namespace eng
