/*
 * Holds what an image shows and turns it into geometry: a size and a fill polygon in the unit
 * square, with y running up. Read only stores names and settings; Awake then looks the sprite up
 * through the atlas cache and sizes the node if asked, so a template with an unknown sprite fails
 * at wake and not while reading. DrawSize and FillPolygon compute from the current state on each
 * call and change nothing in the image.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/PropertyWriter.h"
#include "engine/ui/AtlasCache.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

// Read casts an index in this table to FillMethod and Describe does the reverse, so the order must
// match the enum; kOriginNames is tied to FillOrigin in the same way.
constexpr const char* kMethodNames[] = {"none", "horizontal", "vertical", "radial"};
constexpr const char* kOriginNames[] = {"auto", "left", "right", "bottom", "top"};

// The point where a ray from the centre of the unit square at `degrees` leaves it.
Vec2 EdgePoint(float degrees) {
    float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
    // Stretches the direction until its longer component reaches 0.5, the distance from centre to
    // side: 45 degrees gives the corner (1, 1), 90 gives (0.5, 1).
    float t = 0.5f / std::max(std::abs(c), std::abs(s));
    return {0.5f + c * t, 0.5f + s * t};
}

float Wrap360(float d) {
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign of its argument, so -45 has to be lifted to 315.
    return d < 0 ? d + 360.0f : d;
}

}  // namespace

// Copies the sprite and lets go of any atlas held before; null clears the names too.
void Image::SetSprite(const Sprite* sprite) {
    m_atlas.reset();
    m_inAtlas = nullptr;
    if (sprite) {
        m_sprite = *sprite;
        m_hasSprite = true;
        m_atlasName = sprite->atlas;
        m_spriteName = sprite->name;
    } else {
        m_sprite = Sprite{};
        m_hasSprite = false;
        m_atlasName.clear();
        m_spriteName.clear();
    }
}

bool Image::SetSprite(std::string_view atlas, std::string_view sprite) {
    const Sprite* found = AtlasCache::Find(atlas, sprite);
    if (!found) return false;
    // Holding the atlas keeps the found sprite's memory alive after the cache forgets it.
    m_atlas = AtlasCache::Get(atlas);
    m_inAtlas = found;
    m_hasSprite = true;
    m_atlasName = found->atlas;
    m_spriteName = found->name;
    return true;
}

void Image::SetFillAmount(float amount) {
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

// Auto is resolved here on each call, so it follows a later change of fill method.
FillOrigin Image::GetFillOrigin() const {
    if (m_fillOrigin != FillOrigin::Auto) return m_fillOrigin;
    switch (m_fillMethod) {
        case FillMethod::Vertical:
            return FillOrigin::Bottom;
        case FillMethod::Radial:
            return FillOrigin::Top;
        default:
            return FillOrigin::Left;
    }
}

void Image::SetNativeSize() {
    const Sprite* sprite = GetSprite();
    if (!sprite || !GetNode()) return;
    RectTransform* rect = GetNode()->GetComponent<RectTransform>();
    if (!rect) rect = GetNode()->AddComponent<RectTransform>();
    rect->SetSize({sprite->width, sprite->height});
}

// The node's rect decides the size, or the sprite's own size without one. Preserving the aspect
// takes the smaller ratio: a 50x50 sprite in a 200x100 rect has ratios 4 and 2, and is drawn
// 100x100.
Vec2 Image::DrawSize() const {
    RectTransform* rect = GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
    const Sprite* sprite = GetSprite();
    Vec2 size = rect ? rect->Size() : sprite ? Vec2{sprite->width, sprite->height} : Vec2{};
    if (!m_preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0) return size;
    float scale = std::min(size.x / sprite->width, size.y / sprite->height);
    return {sprite->width * scale, sprite->height * scale};
}

std::vector<Vec2> Image::FillPolygon() const {
    std::vector<Vec2> polygon;
    FillPolygon(polygon);
    return polygon;
}

void Image::FillPolygon(std::vector<Vec2>& out) const {
    out.clear();
    auto quad = [&out](Vec2 a, Vec2 b, Vec2 c, Vec2 d) { out.insert(out.end(), {a, b, c, d}); };
    // The full quad is tested first, so an image without a fill method is whole whatever its
    // amount.
    if (m_fillMethod == FillMethod::None || m_fillAmount >= 1) return quad({0, 0}, {1, 0}, {1, 1}, {0, 1});
    if (m_fillAmount <= 0) return;
    float f = m_fillAmount;
    FillOrigin origin = GetFillOrigin();
    switch (m_fillMethod) {
        case FillMethod::Horizontal:
            if (origin == FillOrigin::Right) return quad({1 - f, 0}, {1, 0}, {1, 1}, {1 - f, 1});
            return quad({0, 0}, {f, 0}, {f, 1}, {0, 1});
        case FillMethod::Vertical:
            if (origin == FillOrigin::Top) return quad({0, 1 - f}, {1, 1 - f}, {1, 1}, {0, 1});
            return quad({0, 0}, {1, 0}, {1, f}, {0, f});
        default:
            break;
    }
    // Radial: from the origin's edge, `f` of a turn round the centre.
    float start = origin == FillOrigin::Right  ? 0.0f
                  : origin == FillOrigin::Top  ? 90.0f
                  : origin == FillOrigin::Left ? 180.0f
                                               : 270.0f;
    // Worked example: a quarter clockwise from the top has start 90 and sweep 90. Only the corner
    // at 45 lies inside, giving centre, (0.5, 1), (1, 1), (1, 0.5). The centre comes first, so a
    // triangle fan from the first point covers the shape even past half a turn.
    float sweep = f * 360.0f;
    float dir = m_clockwise ? -1.0f : 1.0f;
    std::pair<float, Vec2> along[4];  // distance swept, point
    size_t passed = 0;
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        float d = Wrap360(dir * (corner - start));
        // Strict bounds leave out a corner that is itself the end point, as at f = 0.125, which
        // would otherwise appear twice.
        if (!(d > 0 && d < sweep)) continue;
        // The corners are not visited in sweep order: counterclockwise from the top, the one at 45
        // is 315 away and must end up last.
        size_t at = passed++;  // kept in order of the distance swept
        for (; at > 0 && along[at - 1].first > d; --at)
            along[at] = along[at - 1];
        along[at] = {d, EdgePoint(corner)};
    }
    out.push_back({0.5f, 0.5f});
    out.push_back(EdgePoint(start));
    for (size_t i = 0; i < passed; ++i)
        out.push_back(along[i].second);
    out.push_back(EdgePoint(start + dir * sweep));
}

void Image::Read(FieldReader& r) {
    r.Read("atlas", m_atlasName);
    r.Read("sprite", m_spriteName);
    r.Read("color", m_color);
    float amount = m_fillAmount;
    if (r.Read("fillAmount", amount)) {
        // An amount out of range is reported and still applied clamped: 1.4 becomes 1.
        if (amount < 0 || amount > 1) r.Fail("fillAmount", "a fill amount runs from 0 to 1");
        SetFillAmount(amount);
    }
    std::string name;
    if (r.Read("fillMethod", name)) {
        auto it = std::find(std::begin(kMethodNames), std::end(kMethodNames), name);
        if (it == std::end(kMethodNames))
            r.Fail("fillMethod", "expected none, horizontal, vertical or radial");
        else
            m_fillMethod = static_cast<FillMethod>(it - std::begin(kMethodNames));
    }
    if (r.Read("fillOrigin", name)) {
        auto it = std::find(std::begin(kOriginNames), std::end(kOriginNames), name);
        if (it == std::end(kOriginNames)) {
            r.Fail("fillOrigin", "expected left, right, bottom or top");
        } else {
            m_fillOrigin = static_cast<FillOrigin>(it - std::begin(kOriginNames));
            // Checked against the method read just above, so fillMethod has to be read before
            // fillOrigin. A radial fill takes any edge.
            bool sideways = m_fillOrigin == FillOrigin::Left || m_fillOrigin == FillOrigin::Right;
            if ((m_fillMethod == FillMethod::Horizontal && !sideways && m_fillOrigin != FillOrigin::Auto) ||
                (m_fillMethod == FillMethod::Vertical && sideways))
                r.Fail("fillOrigin",
                       "a horizontal fill starts at the left or the right, a vertical one at the "
                       "bottom or the top");
        }
    }
    r.Read("clockwise", m_clockwise);
    r.Read("preserveAspect", m_preserveAspect);
    r.Read("greyed", m_greyed);
    r.Read("nativeSize", m_nativeSizeOnWake);
    if (r.Read("tile", name)) {
        if (name == "x" || name == "y" || name == "xy") {
            m_tileX = name != "y";
            m_tileY = name != "x";
        } else {
            r.Fail("tile", "expected x, y or xy");
        }
    }
    r.Read("mirrorTiles", m_mirrorTiles);
    // True when exactly one of the two names is empty; the error is put on the missing one.
    if (m_atlasName.empty() != m_spriteName.empty())
        r.Fail(m_atlasName.empty() ? "sprite" : "atlas",
               "a sprite is named by both \"atlas\" and \"sprite\"");
}

void Image::Describe(PropertyWriter& w) const {
    w.Set("atlas", m_atlasName);
    // After a failed lookup the atlas name still shows, beside an empty sprite name.
    w.Set("sprite", m_hasSprite ? m_spriteName : std::string());
    w.Set("color", m_color);
    if (m_tint != Color::White()) w.Set("tint", m_tint);
    if (m_greyed) w.Set("greyed", true);
    w.Set("fillMethod", kMethodNames[static_cast<int>(m_fillMethod)]);
    w.Set("fillAmount", m_fillAmount);
    if (m_tileX || m_tileY) w.Set("tile", m_tileX && m_tileY ? "xy" : m_tileX ? "x" : "y");
}

void Image::Awake() {
    // A sprite not found leaves the names as they are (SetSprite changes nothing then).
    if (!m_hasSprite && !m_atlasName.empty() && !m_spriteName.empty()) SetSprite(m_atlasName, m_spriteName);
    // Comes after the lookup, since SetNativeSize does nothing while there is no sprite.
    if (m_nativeSizeOnWake) SetNativeSize();
}

}  // namespace eng
