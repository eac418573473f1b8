/*
 * Fits a canvas of fixed reference size into a screen with one uniform scale, and maps points
 * between canvas units (y up) and pixels (y down). Fit works out the safe area first and derives
 * the visible box, the column and the origin from it. The two conversions read only scale and
 * origin, so these must change together, as Scaled does.
 */
#include "engine/input/ScreenLayout.h"

#include <algorithm>

namespace eng {

ScreenLayout ScreenLayout::Fit(float width, float height, ScreenInsets insets, const ScreenFit& fit) {
    float safeW = std::max(1.0f, width - insets.left - insets.right);
    float safeH = std::max(1.0f, height - insets.top - insets.bottom);
    float fieldWidth = std::max(kReferenceWidth, 2 * fit.fieldHalfWidth);
    ScreenLayout l;
    l.scale = std::min(safeW / fieldWidth, safeH / kReferenceHeight);
    float safeWidth = safeW / l.scale, safeHeight = safeH / l.scale;
    // With no insets, a 750 x 1534 screen and a 375 half-width give scale 1 and 200 spare units;
    // 100 go above, so safe runs from -100 to 1434. A smaller maxTopExtra pushes the rest below.
    float topExtra = std::clamp((safeHeight - kReferenceHeight) / 2, 0.0f, std::max(0.0f, fit.maxTopExtra));
    l.safe = {-safeWidth / 2, kReferenceHeight + topExtra - safeHeight, safeWidth / 2,
              kReferenceHeight + topExtra};
    l.visible = {l.safe.minX - insets.left / l.scale, l.safe.minY - insets.bottom / l.scale,
                 l.safe.maxX + insets.right / l.scale, l.safe.maxY + insets.top / l.scale};
    float half = std::min(safeWidth / 2, std::max(fit.columnHalfWidth, kReferenceWidth / 2));
    l.column = {-half, l.safe.minY, half, l.safe.maxY};
    l.origin = {(-kReferenceWidth / 2 - l.visible.minX) * l.scale,
                (l.visible.maxY - kReferenceHeight) * l.scale};
    return l;
}

ScreenLayout ScreenLayout::Scaled(float factor) const {
    ScreenLayout l = *this;
    l.scale *= factor;
    l.origin = origin * factor;
    return l;
}

Vec2 ScreenLayout::CanvasToPixel(Vec2 canvas) const {
    return {origin.x + (canvas.x + kReferenceWidth / 2) * scale,
            origin.y + (kReferenceHeight - canvas.y) * scale};
}

Vec2 ScreenLayout::PixelToCanvas(Vec2 pixel) const {
    // A zero or negative scale counts as 1 here, which avoids dividing by zero.
    float s = scale > 0 ? scale : 1;
    return {(pixel.x - origin.x) / s - kReferenceWidth / 2, kReferenceHeight - (pixel.y - origin.y) / s};
}

}  // namespace eng
