/*
 * Turns a scene tree into a flat list of draw commands in canvas coordinates, ordered by sorting
 * layer. Build walks the tree depth first, handing alpha and clip down in a Context, and each
 * image, label or skeleton adds its commands through Push. Commands are kept between builds and
 * only the first m_count belong to the current one, so their buffers are used again. Build
 * therefore undoes the last sort before it refills the list, and sorts again at the end.
 */
#include "engine/host/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Skeleton.h"
#include "engine/input/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace eng {

namespace {

constexpr float kTileOverlap = 3;  // canvas units
// The room each command is made with: a radial fill's polygon (its centre, two edge points and
// four corners) and a line of text of a few dozen characters, so that a command kept from an
// earlier build holds whatever a later one puts in it.
constexpr size_t kVerticesKept = 8, kIndicesKept = 18, kTextKept = 96;

Vec2 Apply(const Affine& m, Vec2 p) {
    return m.Apply({p.x, p.y, 0}).xy();
}

Affine FromRig(const Affine2D& r) {
    return {r.a, r.b, r.c, r.d, r.tx, r.ty, 0};
}

Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// The canvas bounding box of a rectangle's corners.
CanvasRect BoundsOf(const RectTransform& rect, const Affine& toCanvas) {
    // All four corners are transformed because a turned rectangle may reach its extremes at any of
    // them: a 100 by 100 square turned by 45 degrees gives a box about 141 wide. The box starts
    // inside out, so the first corner sets every side.
    Vec2 lo = rect.LocalMin(), hi = rect.LocalMax();
    CanvasRect box{1e30f, 1e30f, -1e30f, -1e30f};
    for (Vec2 corner : {lo, Vec2{hi.x, lo.y}, hi, Vec2{lo.x, hi.y}}) {
        Vec2 p = Apply(toCanvas, corner);
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

// Boxes that do not meet give an empty box, not an inverted one: 0 to 10 with 20 to 30 starts as
// min 20, max 10, and the max is then raised to 20.
CanvasRect Intersect(const CanvasRect& a, const CanvasRect& b) {
    CanvasRect r{std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX),
                 std::min(a.maxY, b.maxY)};
    if (r.maxX < r.minX) r.maxX = r.minX;
    if (r.maxY < r.minY) r.maxY = r.minY;
    return r;
}

}  // namespace

// Sums the triangles, each as half a cross product. The absolute value makes mirrored triangles
// count like the others. The clip is not considered, and a command without indices, such as a
// text, gives 0.
float DrawCommand::Area() const {
    float area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec2 a = vertices[static_cast<size_t>(indices[i])].position;
        Vec2 b = vertices[static_cast<size_t>(indices[i + 1])].position;
        Vec2 c = vertices[static_cast<size_t>(indices[i + 2])].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

// The canvas root's world matrix leads from canvas to world, so its inverse leads back. Without a
// main camera or a canvas root, a plain scale about the world's origin stands in.
Affine DrawList::WorldToCanvas(const Scene& scene) {
    if (Camera* cam = Camera::Main(scene))
        if (Node* root = cam->CanvasRoot()) return root->WorldMatrix().Inverse();
    return Affine::Compose({0, 0, 0}, 0, {Camera::kCanvasPerWorld, Camera::kCanvasPerWorld, 1});
}

void DrawList::Build(const Scene& scene) {
    Build(scene.Root(), WorldToCanvas(scene));
}

void DrawList::Build(const Node* root, const Affine& worldToCanvas) {
    // Must come before the walk refills the list: the slots go back to build order, so a tree that
    // has not changed finds each slot's buffers already sized for the same content.
    Unsort();
    m_count = 0;
    m_viewports.clear();
    if (!root) return;
    Context context;
    context.worldToCanvas = worldToCanvas;
    Visit(root, context);
    SortByLayer();
}

void DrawList::SortByLayer() {
    auto begin = m_commands.begin(), end = begin + static_cast<std::ptrdiff_t>(m_count);
    auto byLayer = [](const DrawCommand& a, const DrawCommand& b) { return a.layer < b.layer; };
    // Leaving here keeps m_sorted empty, which tells the next Unsort that nothing was moved.
    if (std::is_sorted(begin, end, byLayer)) return;
    m_sorted.resize(m_count);
    for (size_t i = 0; i < m_count; ++i)
        m_sorted[i] = i;
    // std::sort does not keep equal elements in order, so the build index breaks ties and commands
    // of one layer stay in tree order. Afterwards m_sorted[k] is the build index of the command
    // drawn at place k. Layers 2, 0, 1 give m_sorted 1, 2, 0.
    std::sort(m_sorted.begin(), m_sorted.end(), [this](size_t a, size_t b) {
        int la = m_commands[a].layer, lb = m_commands[b].layer;
        return la != lb ? la < lb : a < b;
    });
    // m_moves is the inverse of m_sorted, the place each built command goes to: 1, 2, 0 becomes 2,
    // 0, 1.
    m_moves.resize(m_count);
    for (size_t k = 0; k < m_count; ++k)
        m_moves[m_sorted[k]] = k;
    MoveCommands(m_moves);
}

void DrawList::Unsort() {
    if (m_sorted.empty()) return;
    // Here m_sorted itself says where each command goes, back to its build index. A copy is passed
    // because MoveCommands uses up the list it is given.
    m_moves.assign(m_sorted.begin(), m_sorted.end());
    MoveCommands(m_moves);
    m_sorted.clear();
}

// Moves each command i to place to[i] by swaps, without a second list. `to` must be a permutation,
// or the inner loop might not end. Each swap settles one command: 2, 0, 1 becomes 1, 0, 2 and then
// 0, 1, 2, and `to` is left as the identity.
void DrawList::MoveCommands(std::vector<size_t>& to) {
    for (size_t i = 0; i < to.size(); ++i)
        while (to[i] != i) {
            size_t j = to[i];
            std::swap(m_commands[i], m_commands[j]);
            std::swap(to[i], to[j]);
        }
}

// The context is taken by value, so what a node changes in it reaches its own components and its
// subtree but not its siblings. An inactive node hides its whole subtree. Group alphas multiply:
// 0.5 inside 0.5 shows at 0.25.
void DrawList::Visit(const Node* node, Context context) {
    if (!node->ActiveSelf()) return;
    for (const auto& component : node->Components())
        if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get()); group && group->Enabled())
            context.alpha *= group->alpha;
    if (context.alpha <= 0) return;  // nothing under a fully faded group shows

    // Only the viewport's node is noted here; the clip is set when the walk reaches it. That can
    // be this same node, since the check below runs after the note, or one visited later.
    if (ScrollView* scroll = node->GetComponent<ScrollView>(); scroll && scroll->Enabled())
        if (RectTransform* viewport = scroll->Viewport()) m_viewports.push_back(viewport->GetNode());
    if (std::find(m_viewports.begin(), m_viewports.end(), node) != m_viewports.end())
        if (RectTransform* rect = node->GetComponent<RectTransform>()) {
            CanvasRect box = BoundsOf(*rect, context.worldToCanvas * node->WorldMatrix());
            // Nested viewports narrow the clip and never widen it. It is set before the node's
            // components are handled, so the viewport's own picture is clipped too.
            context.clip = context.clipped ? Intersect(context.clip, box) : box;
            context.clipped = true;
        }

    for (const auto& component : node->Components()) {
        if (!component->Enabled()) continue;
        const Component* c = component.get();
        if (const auto* image = dynamic_cast<const Image*>(c))
            AddImage(*node, *image, context);
        else if (const auto* label = dynamic_cast<const Label*>(c))
            AddLabel(*node, *label, context);
        else if (const auto* skeleton = dynamic_cast<const Skeleton*>(c))
            AddSkeleton(*node, *skeleton, context);
    }
    // Children follow the node's own components, so within a layer they are drawn over their
    // parent.
    for (const auto& child : node->Children())
        Visit(child.get(), context);
}

// Hands out the next slot, making one only when all are in use. Callers decide beforehand whether
// there is anything to draw, since a pushed command is not taken back.
DrawCommand& DrawList::Push(DrawKind kind, const Node* node, const Context& context) {
    if (m_count == m_commands.size()) {
        DrawCommand& made = m_commands.emplace_back();
        made.vertices.reserve(kVerticesKept);
        made.indices.reserve(kIndicesKept);
        made.text.text.reserve(kTextKept);
    }
    DrawCommand& cmd = m_commands[m_count++];
    // A command kept from an earlier build: everything set again, its vectors emptied (not freed).
    cmd.texture = {};
    cmd.textureSize = {};
    cmd.drawnScale = 0;
    cmd.color = {};
    cmd.greyed = false;
    cmd.vertices.clear();
    cmd.indices.clear();
    // Assigning a fresh TextRun would drop the string's room, so the string is moved out, emptied
    // and put back.
    std::string text = std::move(cmd.text.text);
    text.clear();
    cmd.text = {};
    cmd.text.text = std::move(text);
    cmd.kind = kind;
    cmd.node = node;
    cmd.layer = node->EffectiveSortingLayer();
    cmd.clipped = context.clipped;
    cmd.clip = context.clip;
    return cmd;
}

// Without a sprite and without an atlas name the image is a plain coloured shape; tiling applies
// only to sprites.
void DrawList::AddImage(const Node& node, const Image& image, const Context& context) {
    const Sprite* sprite = image.GetSprite();
    // An image that names a picture it could not load draws nothing (its load logged the error).
    if (!sprite && !image.AtlasName().empty()) return;
    if (sprite && sprite->path.empty()) return;
    Color color = WithAlpha(image.DrawColor(), context.alpha);
    if (color.a <= 0) return;
    if (sprite && (image.TileX() || image.TileY())) {
        AddTiles(node, image, *sprite, color, context);
        return;
    }
    std::vector<Vec2>& polygon = m_polygon;
    image.FillPolygon(polygon);
    // Fewer than three points enclose nothing.
    if (polygon.size() < 3) return;

    const RectTransform* rect = node.GetComponent<RectTransform>();
    Vec2 center = rect ? rect->LocalCenter() : Vec2{};
    Vec2 size = image.DrawSize();
    if (size.x == 0 || size.y == 0) return;
    // The polygon's points are fractions of the drawn size, counted from its lower corner. With
    // centre (0, 0) and size 200 by 100 the origin is (-100, -50), and the point (0.5, 1) lands at
    // (0, 50) with texture coordinate (0.5, 0), as the vertical one runs the other way.
    Vec2 origin = center - size * 0.5f;
    Affine toCanvas = context.worldToCanvas * node.WorldMatrix();

    DrawCommand& cmd = Push(sprite ? DrawKind::Sprite : DrawKind::Solid, &node, context);
    if (sprite) {
        cmd.texture = sprite->path;
        cmd.textureSize = {sprite->width, sprite->height};
    }
    cmd.color = color;
    cmd.greyed = image.Greyed();
    cmd.vertices.reserve(polygon.size());
    for (Vec2 p : polygon) {
        Vec2 local{origin.x + p.x * size.x, origin.y + p.y * size.y};
        cmd.vertices.push_back({Apply(toCanvas, local), {p.x, 1 - p.y}});
    }
    // Every fill polygon is a fan round its first point (convex for the straight cuts, the centre
    // of the dial for radial ones).
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        // Five points give the triangles 0 1 2, 0 2 3 and 0 3 4.
        cmd.indices.push_back(0);
        cmd.indices.push_back(static_cast<int>(i));
        cmd.indices.push_back(static_cast<int>(i + 1));
    }
}

void DrawList::AddTiles(const Node& node, const Image& image, const Sprite& sprite, Color color,
                        const Context& context) {
    const RectTransform* rect = node.GetComponent<RectTransform>();
    if (!rect || sprite.width <= 0 || sprite.height <= 0) return;
    Vec2 lo = rect->LocalMin(), hi = rect->LocalMax();
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    // Along a tiled axis one tile lies on the node's origin as the rectangle's pivot says (a
    // centred pivot, a centred tile) and the others repeat from it both ways; along the other axis
    // the one row fills the rectangle.
    auto range = [](bool tiled, float from, float to, float step, float pivot, float& first, int& count,
                    float& size) {
        if (!tiled) {
            first = from;
            count = 1;
            size = to - from;
            return;
        }
        // From -100 to 100 with step 64 and pivot 0.5 the offset is -32 and the first tile starts
        // at -160. The tiles needed are 260 / 64 = 4.06, so 5. The small tolerance keeps rounding
        // from adding a tile when the length is a whole number of steps.
        float offset = -pivot * step;
        first = std::floor((from - offset) / step) * step + offset;
        count = static_cast<int>(std::ceil((to - first) / step - 1e-4f));
        size = step;
    };
    float x0 = 0, y0 = 0, w = 0, h = 0;
    int nx = 0, ny = 0;
    range(image.TileX(), lo.x, hi.x, sprite.width, rect->Pivot().x, x0, nx, w);
    range(image.TileY(), lo.y, hi.y, sprite.height, rect->Pivot().y, y0, ny, h);
    Affine toCanvas = context.worldToCanvas * node.WorldMatrix();
    // Every tile is drawn at the node's scale, however little of it a cut at the rectangle's edge shows.
    Vec2 origin = Apply(toCanvas, {0, 0});
    // The longer of the two transformed unit axes: a node scaled by 2 and 0.5 gives 2.
    const float drawnScale =
        std::max((Apply(toCanvas, {1, 0}) - origin).Length(), (Apply(toCanvas, {0, 1}) - origin).Length());
    // Mirrored tiles: every other one turned over, so that each seam meets itself in a mirror.
    auto odd = [](float first, float pivot, float step, int index) {
        // Counts from the tile on the origin, so parity does not depend on where the rectangle
        // begins. In the example above, (-160 + 32) / 64 = -2, so index 2 is tile 0 and stays
        // unturned. Comparing with 0 also covers negative tiles, where -1 % 2 is -1.
        auto k = static_cast<long>(std::lround((first + pivot * step) / step)) + index;
        return (k % 2) != 0;
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            Vec2 o{x0 + static_cast<float>(i) * w, y0 + static_cast<float>(j) * h};
            bool flipX = image.MirrorTiles() && image.TileX() && odd(x0, rect->Pivot().x, w, i);
            bool flipY = image.MirrorTiles() && image.TileY() && odd(y0, rect->Pivot().y, h, j);
            // The tile cut to the rectangle (a fraction of it at each end), reaching a hair over its
            // neighbours so that no seam shows what lies under them.
            float fx0 = std::max(0.0f, (lo.x - o.x) / w), fx1 = std::min(1.0f, (hi.x - o.x) / w);
            float fy0 = std::max(0.0f, (lo.y - o.y) / h), fy1 = std::min(1.0f, (hi.y - o.y) / h);
            // A tile left with no width or height by the cut is passed over before a command is
            // taken.
            if (fx1 <= fx0 || fy1 <= fy0) continue;
            DrawCommand& cmd = Push(DrawKind::Sprite, &node, context);
            cmd.texture = sprite.path;
            cmd.textureSize = {sprite.width, sprite.height};
            cmd.drawnScale = drawnScale;
            cmd.color = color;
            cmd.greyed = image.Greyed();
            for (Vec2 c : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
                // The texture coordinates come from the cut fraction f, not from the widened
                // corner, and a turned tile mirrors f across the whole tile, so a cut tile still
                // shows the right part of the picture.
                Vec2 f{c.x == 0 ? fx0 : fx1, c.y == 0 ? fy0 : fy1};
                // Each side moves outward by half the overlap, 1.5 units, before the node's
                // transform is applied.
                Vec2 local{o.x + f.x * w + (c.x - 0.5f) * kTileOverlap,
                           o.y + f.y * h + (c.y - 0.5f) * kTileOverlap};
                cmd.vertices.push_back(
                    {Apply(toCanvas, local), {flipX ? 1 - f.x : f.x, flipY ? f.y : 1 - f.y}});
            }
            cmd.indices = {0, 1, 2, 0, 2, 3};
        }
}

void DrawList::AddLabel(const Node& node, const Label& label, const Context& context) {
    if (label.Text().empty()) return;
    Color color = WithAlpha(label.GetColor(), context.alpha);
    if (color.a <= 0) return;
    // An outline: the text in the outline's colour at eight places round it, under the text.
    if (float width = label.OutlineWidth(); width > 0) {
        Color outline = label.OutlineColor();
        // The text's alpha already holds the groups' fading, so the outline fades along with it.
        outline.a *= color.a;
        // Keeps the diagonal copies as far out as the straight ones: a width of 2 moves them about
        // 1.41 along each axis.
        constexpr float kDiagonal = 0.7071f;
        for (Vec2 d :
             {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}, Vec2{kDiagonal, kDiagonal},
              Vec2{-kDiagonal, kDiagonal}, Vec2{kDiagonal, -kDiagonal}, Vec2{-kDiagonal, -kDiagonal}})
            AddText(node, label, context, outline, d * width);
    }
    AddText(node, label, context, color, {});
}

// Adds a command with no vertices: it carries the text, its style and its transform, and leaves
// the layout to whoever draws it.
void DrawList::AddText(const Node& node, const Label& label, const Context& context, Color color,
                       Vec2 offset) {
    DrawCommand& cmd = Push(DrawKind::Text, &node, context);
    cmd.color = color;
    TextRun& run = cmd.text;
    run.text = label.Text();
    run.fontSize = label.DrawnFontSize();
    run.bold = label.Bold();
    run.align = label.Align();
    run.valign = label.VerticalAlign();
    run.wrapWidth = label.WrapWidth();
    // Without a RectTransform these two keep the defaults that Push set.
    if (const RectTransform* rect = node.GetComponent<RectTransform>()) {
        run.rectMin = rect->LocalMin();
        run.rectSize = rect->Size();
    }
    // The offset stands leftmost and so is applied last, in canvas units: the node's scale and
    // rotation do not change the outline's width.
    run.toCanvas =
        Affine::Compose({offset.x, offset.y, 0}, 0, {1, 1, 1}) * context.worldToCanvas * node.WorldMatrix();
}

void DrawList::AddSkeleton(const Node& node, const Skeleton& skeleton, const Context& context) {
    const RigData* rig = skeleton.Rig();
    if (!rig) return;
    const std::vector<RigSlotPose>& slots = skeleton.Pose().Slots();
    const std::vector<const Sprite*>& sprites = skeleton.SlotSprites();
    Affine toCanvas = context.worldToCanvas * node.WorldMatrix();
    // The three lists are read by the same index, so the shortest sets the limit.
    size_t count = std::min({slots.size(), sprites.size(), rig->slots.size()});
    // Parts are pushed in slot order, and within the node's layer later slots are drawn over
    // earlier ones.
    for (size_t i = 0; i < count; ++i) {
        const RigSlotPose& pose = slots[i];
        const Sprite* sprite = sprites[i];
        if (!pose.visible || !sprite || sprite->path.empty()) continue;
        Color color = Color{pose.color.r, pose.color.g, pose.color.b, pose.color.a} * skeleton.color;
        color.a *= context.alpha;
        if (color.a <= 0) continue;
        // Takes the unit square of the part's picture through the rig's space to the canvas.
        Affine part = toCanvas * FromRig(RigPose::PartTransform(rig->slots[i], pose));
        DrawCommand& cmd = Push(DrawKind::SkeletonPart, &node, context);
        cmd.texture = sprite->path;
        cmd.textureSize = {sprite->width, sprite->height};
        cmd.color = color;
        for (Vec2 p : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}})
            cmd.vertices.push_back({Apply(part, p), {p.x, 1 - p.y}});
        cmd.indices = {0, 1, 2, 0, 2, 3};
    }
}

}  // namespace eng
