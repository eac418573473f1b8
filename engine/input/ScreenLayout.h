#pragma once
#include "engine/base/Math.h"

namespace eng {

// An axis-aligned rectangle of the canvas (y up).
struct CanvasBox {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float Width() const { return maxX - minX; }
    float Height() const { return maxY - minY; }
    bool operator==(const CanvasBox&) const = default;
};

// How far the screen's safe area lies inside each edge (a phone's notch, its rounded corners, the
// home indicator), in the same pixels as the screen's size.
struct ScreenInsets {
    float top = 0, right = 0, bottom = 0, left = 0;
    bool operator==(const ScreenInsets&) const = default;
};

// What the game asks of any screen (the scene's camera states it). The canvas keeps its units at
// every shape: the world is scaled as a whole so that the safe area holds the reference height and
// at least `fieldHalfWidth` either side of the centre; whatever the screen has beyond that shows
// more of the scene around the reference canvas, never stretched.
struct ScreenFit {
    // The canvas shown either side of the centre at the least (the game asks for a little more
    // than half the canvas's width, so that troops at its edges show whole).
    float fieldHalfWidth = 375;
    // Extra height of a tall screen is shared above and below the reference canvas, but at most
    // this much goes above it (the game keeps it small: troops enter the field just above the top).
    float maxTopExtra = 1e6f;
    // Widgets that follow the safe area's left and right edges stay this close to the centre, so a
    // landscape screen shows the portrait game centred.
    float columnHalfWidth = 500;
    bool operator==(const ScreenFit&) const = default;
};

// Where the canvas lies on a screen: the pixels per canvas unit, the pixel of the reference canvas's
// top-left corner (-375, 1334), and in canvas units the whole screen, its safe area and the column
// the edge-following widgets keep to. Pixels run right and down from the screen's top-left corner.
struct ScreenLayout {
    static constexpr float kReferenceWidth = 750;
    static constexpr float kReferenceHeight = 1334;

    static constexpr CanvasBox kReference{-kReferenceWidth / 2, 0, kReferenceWidth / 2, kReferenceHeight};

    float scale = 1;
    Vec2 origin;
    CanvasBox visible = kReference;
    CanvasBox safe = visible;
    CanvasBox column = visible;

    // The layout of a width x height screen with those insets.
    static ScreenLayout Fit(float width, float height, ScreenInsets insets, const ScreenFit& fit);
    // The same layout measured in other pixels (an output `factor` times as dense).
    ScreenLayout Scaled(float factor) const;

    Vec2 CanvasToPixel(Vec2 canvas) const;
    Vec2 PixelToCanvas(Vec2 pixel) const;
    bool operator==(const ScreenLayout&) const = default;
};

}  // namespace eng
