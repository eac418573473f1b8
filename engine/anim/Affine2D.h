#pragma once
#include <cmath>

namespace eng {

// A 2D affine transform (x' = a x + c y + tx, y' = b x + d y + ty) as rig bones and parts use it.
struct Affine2D {
    struct Point {
        float x = 0, y = 0;
    };

    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

    // Scale first, then a counter-clockwise rotation in degrees, then the move to (x, y).
    static Affine2D Compose(float x, float y, float rotDeg, float sx = 1, float sy = 1) {
        float r = rotDeg * kRadiansPerDegree, cs = std::cos(r), sn = std::sin(r);
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }
    static Affine2D Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    // This transform applied after `o` (o first, then this).
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Point Apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point ApplyVector(float x, float y) const { return {a * x + c * y, b * x + d * y}; }
    float Determinant() const { return a * d - b * c; }

    // The decomposition into position, rotation and scale that Compose builds; a mirrored transform
    // gives a negative ScaleY. Shear, which only a non-uniformly scaled parent can bring, is dropped.
    Point Position() const { return {tx, ty}; }
    float RotationDeg() const { return std::atan2(b, a) / kRadiansPerDegree; }
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const {
        float sx = ScaleX();
        return sx == 0 ? std::sqrt(c * c + d * d) : Determinant() / sx;
    }
};

}  // namespace eng
