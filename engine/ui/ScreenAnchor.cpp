/*
 * Places a node from the position and size captured at its first application, so repeated
 * applications start afresh and never pile up. Apply adds mirroring, offset and the shifts of the
 * followed edges to that position, then stretches the rectangle if sides are to extend. An anchor
 * subtracts the shifts of anchored ancestors, so ApplyAll has to place parents before children.
 * SetMirrored and SetOffset apply at once, while SetFollow, SetExtend and SetExtendToColumn only
 * store a value that the next application uses.
 */
#include "engine/ui/ScreenAnchor.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/input/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

constexpr std::pair<std::string_view, int> kSides[] = {{"top", ScreenAnchor::Top},
                                                       {"bottom", ScreenAnchor::Bottom},
                                                       {"left", ScreenAnchor::Left},
                                                       {"right", ScreenAnchor::Right},
                                                       {"middle", ScreenAnchor::Middle}};

// An absent or unreadable field keeps `current`, whereas an empty list clears every side. An
// unknown name is reported and adds no bit.
int ReadSides(FieldReader& r, std::string_view field, int current) {
    if (!r.Has(field)) return current;
    std::vector<std::string> names;
    if (!r.Read(field, names)) return current;
    int sides = 0;
    for (const std::string& name : names) {
        int side = 0;
        for (const auto& [text, bit] : kSides)
            if (name == text) side = bit;
        if (side == 0) r.Fail(field, "\"" + name + "\" is not a side (top, bottom, left, right or middle)");
        sides |= side;
    }
    return sides;
}

// Names come out in the order of kSides whatever order they were read in: 5 (Top | Left) gives
// "top left", and 0 gives an empty string.
std::string SideNames(int sides) {
    std::string names;
    for (const auto& [text, bit] : kSides)
        if (sides & bit) {
            if (!names.empty()) names += ' ';
            names += text;
        }
    return names;
}

// The node goes before its children because their anchors read its shift through ShiftOfChain.
void ApplyUnder(Node* node) {
    for (ScreenAnchor* anchor : node->GetComponents<ScreenAnchor>())
        anchor->Apply();
    for (const auto& child : node->Children())
        ApplyUnder(child.get());
}

// How far the anchors of `node` and its ancestors moved them, in the canvas's frame.
Vec2 ShiftOfChain(const Node* node) {
    Vec2 shift;
    for (const Node* n = node; n; n = n->Parent())
        for (const ScreenAnchor* anchor : n->GetComponents<ScreenAnchor>())
            shift = shift + anchor->Shift();
    return shift;
}

}  // namespace

Vec2 ScreenAnchor::Shift() const {
    const Node* node = GetNode();
    // Before the first application there is no reference to compare with, so an ancestor not yet
    // placed counts as unmoved.
    if (!node || !m_captured) return {};
    // Taken from the node's present position, so it covers mirroring, offset and stretching as
    // well as the followed edges: a reference x of 100 mirrored to -100 is a shift of -200.
    return (node->LocalPosition() - m_refPosition).xy();
}

void ScreenAnchor::Apply() {
    Node* node = GetNode();
    Apply(node && node->GetScene() ? Camera::Main(*node->GetScene()) : nullptr);
}

void ScreenAnchor::ApplyAll(const Scene& scene) {
    if (Node* root = scene.Root()) ApplyUnder(root);
}

void ScreenAnchor::Apply(const Camera* camera) {
    Node* node = GetNode();
    if (!node) return;
    RectTransform* rect = node->GetComponent<RectTransform>();
    // Captured once, before anything here moves the node. Later applications overwrite whatever
    // position the node has by then with one computed from this reference.
    if (!m_captured) {
        m_captured = true;
        m_refPosition = node->LocalPosition();
        m_refSize = rect ? rect->Size() : Vec2{};
    }
    ScreenLayout screen = camera ? camera->Screen() : ScreenLayout{};
    m_appliedRevision = camera ? camera->ScreenRevision() : -1;
    // The reference canvas has x running from -kHalfW to kHalfW and y from 0 to kTop, so on an
    // unchanged screen each edge shift below is zero.
    constexpr float kHalfW = ScreenLayout::kReferenceWidth / 2, kTop = ScreenLayout::kReferenceHeight;
    const CanvasBox& column = screen.column;
    Vec3 pos = m_refPosition;
    int follow = m_follow;
    // Negated before the offset is added, so the offset keeps its direction: x 300 with an offset
    // of 10 ends at -290.
    if (m_mirrored) pos.x = -pos.x;
    pos.x += m_offset.x;
    pos.y += m_offset.y;
    if (m_mirrored) {
        // Both tests read m_follow, not the half-changed `follow`, so the sides swap cleanly: Top
        // | Left (5) becomes Top | Right (9).
        follow = (follow & ~(Left | Right)) | (m_follow & Left ? Right : 0) | (m_follow & Right ? Left : 0);
    }
    // Along an axis the node follows, it goes where the screen says whatever its parents did.
    Vec2 parentShift = ShiftOfChain(node->Parent());
    // With a parent already moved down 44 and the top edge also down 44, the child's local y gains
    // 44 here and loses 44 below, so it moves 44 on the canvas and not 88. On an axis it does not
    // follow, it rides along with its parent.
    if (follow & (Top | Bottom | Middle)) pos.y -= parentShift.y;
    if (follow & (Left | Right)) pos.x -= parentShift.x;
    if (follow & Top) pos.y += column.maxY - kTop;
    if (follow & Bottom) pos.y += column.minY;
    // The mean of the two edges' shifts: with a height of 1334 and a column from 34 to 1290, (34 +
    // 1290 - 1334) / 2 = -5.
    if (follow & Middle) pos.y += (column.minY + column.maxY - kTop) / 2;
    if (follow & Right) pos.x += column.maxX - kHalfW;
    if (follow & Left) pos.x += column.minX + kHalfW;
    if (rect && m_extend) {
        // The rectangle in the canvas, its sides moved out, and back into the parent's frame.
        Vec2 parent;
        if (Node* p = node->Parent(); p && node->GetScene())
            parent = Camera::WorldToCanvasIn(*node->GetScene(), p->Position());
        Vec2 pivot = rect->Pivot();
        // Built from m_refSize, since the present size may already be stretched by an earlier
        // application.
        CanvasBox box{parent.x + pos.x - pivot.x * m_refSize.x, parent.y + pos.y - pivot.y * m_refSize.y,
                      parent.x + pos.x + (1 - pivot.x) * m_refSize.x,
                      parent.y + pos.y + (1 - pivot.y) * m_refSize.y};
        // A cover reaches a little past the screen's edges, so that no rounding of the last
        // pixels leaves a line undrawn.
        constexpr float kPast = 2;
        CanvasBox to = m_toColumn ? column
                                  : CanvasBox{screen.visible.minX - kPast, screen.visible.minY - kPast,
                                              screen.visible.maxX + kPast, screen.visible.maxY + kPast};
        // Only the named sides move; the others stay where `pos` put them.
        if (m_extend & Left) box.minX = to.minX;
        if (m_extend & Right) box.maxX = to.maxX;
        if (m_extend & Bottom) box.minY = to.minY;
        if (m_extend & Top) box.maxY = to.maxY;
        // A moved side can pass the opposite one that stayed, which would make the size negative.
        Vec2 size{std::max(0.0f, box.Width()), std::max(0.0f, box.Height())};
        rect->SetSize(size);
        // The pivot point of the new box, back in the parent's frame: a box from -377 to 377 with
        // pivot 0.5 gives size 754 and x 0 under a parent at 0.
        pos.x = box.minX + pivot.x * size.x - parent.x;
        pos.y = box.minY + pivot.y * size.y - parent.y;
    }
    node->SetLocalPosition(pos);
}

void ScreenAnchor::SetMirrored(bool on) {
    if (on == m_mirrored) return;
    m_mirrored = on;
    Apply();
}

void ScreenAnchor::SetOffset(Vec2 offset) {
    if (offset.x == m_offset.x && offset.y == m_offset.y) return;
    m_offset = offset;
    Apply();
}

void ScreenAnchor::OnEnable() {
    Node* node = GetNode();
    const Camera* camera = node && node->GetScene() ? Camera::Main(*node->GetScene()) : nullptr;
    // Skips the work when the screen is unchanged since the last application. The m_captured test
    // is needed as well, because without a camera both revisions are -1 even on the first enable.
    if (!m_captured || (camera ? camera->ScreenRevision() : -1) != m_appliedRevision) Apply(camera);
}

void ScreenAnchor::Read(FieldReader& r) {
    m_follow = ReadSides(r, "follow", m_follow);
    m_extend = ReadSides(r, "extend", m_extend);
    if (r.Has("extendTo")) {
        std::string to;
        if (r.Read("extendTo", to)) {
            if (to != "screen" && to != "column")
                r.Fail("extendTo", "\"" + to + "\" is neither \"screen\" nor \"column\"");
            m_toColumn = to == "column";
        }
    }
}

void ScreenAnchor::Describe(PropertyWriter& w) const {
    w.Set("follow", SideNames(m_follow));
    w.Set("extend", SideNames(m_extend));
    w.Set("extendTo", m_toColumn ? "column" : "screen");
    if (m_mirrored) w.Set("mirrored", true);
    if (m_offset.x != 0 || m_offset.y != 0) w.Set("offset", m_offset);
}

}  // namespace eng
