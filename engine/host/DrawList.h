#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/input/ScreenLayout.h"
#include "engine/ui/Label.h"

namespace eng {

class Image;
class Node;
class Scene;
class Skeleton;
struct Sprite;

// One corner of a drawn triangle: a canvas point (y up) and a texture coordinate (u to the right,
// v downward, 0 to 1 over the picture).
struct DrawVertex {
    Vec2 position;
    Vec2 uv;
};

// An axis-aligned canvas rectangle (a scroll view's viewport) that a command is clipped to.
using CanvasRect = CanvasBox;

enum class DrawKind {
    Sprite,        // an image's picture (whole or filled), textured triangles
    Solid,         // an image without a picture: its colour over its rectangle (or fill)
    Text,          // a label's text
    SkeletonPart,  // one visible part of a skeleton, a textured quad
};

// A label's text as the renderer lays it out: the lines come from the current text measurer,
// placed in the label's rectangle by its alignment and allowed to spill over it.
struct TextRun {
    std::string text;
    float fontSize = Label::kDefaultFontSize;  // canvas units
    bool bold = false;
    TextAlign align = TextAlign::Center;
    TextVerticalAlign valign = TextVerticalAlign::Middle;
    float wrapWidth = 0;  // 0: lines break only at "\n"
    Vec2 rectMin;         // the rectangle in the label's own frame
    Vec2 rectSize;
    Affine toCanvas;  // the label's own frame to the canvas
};

// One thing to draw, in canvas space. Sprites, solids and skeleton parts are triangles (three
// indices each) over their vertices; text is a run the renderer lays out itself.
struct DrawCommand {
    DrawKind kind = DrawKind::Solid;
    std::string_view texture;  // the picture's file (sprites and skeleton parts), the sprite's own string
    Vec2 textureSize;          // the picture's native size in canvas units
    // Canvas units per native unit the picture is drawn at, where the triangles do not say it (a
    // tile's reach over its neighbours stretches its thinnest cuts); 0: as the triangles map it.
    float drawnScale = 0;
    Color color;          // tint with the final alpha (group and animation fades applied)
    bool greyed = false;  // the picture is drawn in shades of grey
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    TextRun text;
    int layer = 0;  // the sorting layer it was drawn in
    bool clipped = false;
    CanvasRect clip;
    const Node* node = nullptr;  // the node it came from; valid until the scene changes

    // Total area of the triangles, in square canvas units.
    float Area() const;
};

// Walks a scene in draw order and lists what to draw, with no window involved: tree order (a
// later sibling over an earlier one), inactive nodes and disabled components skipped, and a
// node's sorting layer (inherited by its subtree) drawn after every lower layer, so toasts under
// a high layer cover every panel. Opacity is carried down the tree: canvas groups and frame
// animations multiply the alpha of everything under them.
class DrawList {
public:
    // Builds the list for a whole scene, through its camera's canvas root (or, without a camera,
    // the standard root at the world origin scaled 0.01).
    void Build(const Scene& scene);
    // Builds the list for a subtree, given the world-to-canvas transform.
    void Build(const Node* root, const Affine& worldToCanvas);

    // Valid until the next Build or Clear. The commands (their vertices and text) are kept from one
    // build to the next and filled again, so that a steady frame allocates nothing.
    std::span<const DrawCommand> Commands() const { return {m_commands.data(), m_count}; }
    void Clear() { m_count = 0; }

    // The transform from world to canvas that Build(scene) uses.
    static Affine WorldToCanvas(const Scene& scene);

private:
    struct Context {
        Affine worldToCanvas;
        float alpha = 1;
        bool clipped = false;
        CanvasRect clip;
    };
    void Visit(const Node* node, Context context);
    void AddImage(const Node& node, const Image& image, const Context& context);
    void AddText(const Node& node, const Label& label, const Context& context, Color color, Vec2 offset);
    void AddTiles(const Node& node, const Image& image, const Sprite& sprite, Color color,
                  const Context& context);
    void AddLabel(const Node& node, const Label& label, const Context& context);
    void AddSkeleton(const Node& node, const Skeleton& skeleton, const Context& context);
    DrawCommand& Push(DrawKind kind, const Node* node, const Context& context);
    // Puts the commands in layer order, tree order kept within a layer. Their vectors and text move
    // with them (swapped, not copied); Unsort puts each back in the slot it was built in, so that
    // the next build of the same scene finds every slot's room as it needs it.
    void SortByLayer();
    void Unsort();
    // Moves the command at each position i to position to[i] (a permutation, used up).
    void MoveCommands(std::vector<size_t>& to);

    std::vector<DrawCommand> m_commands;  // the first m_count are this build's; the rest kept for reuse
    size_t m_count = 0;
    std::vector<size_t> m_sorted;          // after a sort: the slot each position's command was built in
    std::vector<size_t> m_moves;           // scratch of the sort
    std::vector<Vec2> m_polygon;           // scratch of AddImage
    std::vector<const Node*> m_viewports;  // viewports of the scroll views met on the way down
};

}  // namespace eng
