#pragma once

namespace eng {

// Sine, cosine and arc functions that give the same bits on every build. The C library's own
// differ between the desktop (glibc) and the page (Emscripten's musl) in about one result of a
// hundred, and one differing bit in a bullet's heading is enough for a replayed battle to part
// from the recorded one. These use only addition, multiplication, division and the square root,
// which IEEE arithmetic rounds the same everywhere (the build turns off fused multiply-adds).
// Accurate to a few units in the last place of a float.
class DetMath {
public:
    DetMath() = delete;

    static float Sin(float radians);
    static float Cos(float radians);
    // In [0, pi]; the argument is clamped to [-1, 1].
    static float Acos(float x);
    // The angle of (x, y) in (-pi, pi]; 0 for (0, 0).
    static float Atan2(float y, float x);
};

}  // namespace eng
