#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetSystem.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace eng {

// How much of an image is drawn: all of it, or the part a fill amount gives, growing from one edge
// (horizontal, vertical) or sweeping round the centre like a cooldown dial (radial).
enum class FillMethod { None, Horizontal, Vertical, Radial };
// Where a fill starts. Auto is the method's usual start: left, bottom, or the top for radial.
enum class FillOrigin { Auto, Left, Right, Bottom, Top };

// A sprite drawn in the node's rectangle with a colour (alpha included), a tint that widgets apply
// on top (a disabled button's grey), and an optional fill. The sprite is named in the template by
// atlas and sprite and loaded through the asset system when the image wakes, or set at run time.
class Image : public Component {
public:
    ENG_COMPONENT(Image)

    // Shows `sprite` (copied, so the atlas need not outlive the image); null shows none.
    void SetSprite(const Sprite* sprite);
    // Loads the sprite by name; false (and a warning) when the atlas or the sprite is missing,
    // in which case the image keeps what it showed. The image shares the atlas's sprite, copying nothing.
    bool SetSprite(std::string_view atlas, std::string_view sprite);
    const Sprite* GetSprite() const { return m_inAtlas ? m_inAtlas : m_hasSprite ? &m_sprite : nullptr; }
    const std::string& AtlasName() const { return m_atlasName; }
    const std::string& SpriteName() const { return m_spriteName; }

    Color GetColor() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    Color Tint() const { return m_tint; }
    void SetTint(Color c) { m_tint = c; }
    // What the renderer multiplies the sprite by (before any group alpha).
    Color DrawColor() const { return m_color * m_tint; }
    // Drawn in shades of grey: the picture's colours are taken out before the colour and tint apply.
    bool Greyed() const { return m_greyed; }
    void SetGreyed(bool on) { m_greyed = on; }

    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);  // clamped to 0..1
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m) { m_fillMethod = m; }
    FillOrigin GetFillOrigin() const;  // never Auto
    void SetFillOrigin(FillOrigin o) { m_fillOrigin = o; }
    // Radial fills sweep clockwise unless told otherwise.
    bool Clockwise() const { return m_clockwise; }
    void SetClockwise(bool on) { m_clockwise = on; }
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool on) { m_preserveAspect = on; }

    // A tiled image repeats its sprite at the sprite's own size across the rectangle (along x, y or
    // both): one tile lies on the node's origin as the rectangle's pivot places the rectangle, the
    // others repeat from it, those at the ends cut to the rectangle. Art that extends to any screen
    // without being stretched. Fills do not apply.
    bool TileX() const { return m_tileX; }
    bool TileY() const { return m_tileY; }
    void SetTile(bool x, bool y) {
        m_tileX = x;
        m_tileY = y;
    }
    // Every other tile turned over (along each tiled axis), so that art whose edges do not match
    // meets its own mirror image at every seam.
    bool MirrorTiles() const { return m_mirrorTiles; }
    void SetMirrorTiles(bool on) { m_mirrorTiles = on; }

    // Sizes the node's rectangle to the sprite's own size (adding a rectangle when it has none).
    void SetNativeSize();
    // The size the sprite is drawn at, centred in the rectangle: the rectangle, or with
    // PreserveAspect the largest size of the sprite's proportions that fits inside it.
    Vec2 DrawSize() const;

    // The visible part of the image as a polygon in the rectangle's unit square (0,0 lower left,
    // 1,1 upper right); radial fills give a fan round its first point, the centre. Empty when
    // nothing shows; the whole square when there is no fill or it is full.
    std::vector<Vec2> FillPolygon() const;
    // The same into `out` (emptied first), which keeps its room from one call to the next.
    void FillPolygon(std::vector<Vec2>& out) const;

    void Read(FieldReader& r) override;
    void Describe(PropertyWriter& w) const override;
    void Awake() override;

private:
    std::string m_atlasName;
    std::string m_spriteName;
    Sprite m_sprite;
    bool m_hasSprite = false;
    // A sprite set by name is the atlas's own, kept alive by holding the atlas.
    std::shared_ptr<const SpriteAtlas> m_atlas;
    const Sprite* m_inAtlas = nullptr;
    bool m_nativeSizeOnWake = false;
    Color m_color = Color::White();
    Color m_tint = Color::White();
    float m_fillAmount = 1;
    FillMethod m_fillMethod = FillMethod::None;
    FillOrigin m_fillOrigin = FillOrigin::Auto;
    bool m_clockwise = true;
    bool m_preserveAspect = false;
    bool m_greyed = false;
    bool m_tileX = false;
    bool m_tileY = false;
    bool m_mirrorTiles = false;
};

}  // namespace eng
