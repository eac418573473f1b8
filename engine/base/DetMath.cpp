#include "engine/base/DetMath.h"

#include <cmath>

namespace eng {
namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kHalfPi = 1.57079632679489661923;
// pi/2 in two parts, so that x - k * pi/2 loses nothing for the angles a battle meets.
constexpr double kHalfPiHi = 1.57079632673412561417;
constexpr double kHalfPiLo = 6.07710050650619224932e-11;
constexpr double kTanEighthPi = 0.41421356237309504880;

// Taylor series on [-pi/4, pi/4], far past float precision.
double SinKernel(double r) {
    double r2 = r * r;
    double term = r, sum = r;
    for (int n = 1; n <= 9; ++n) {
        term = -term * r2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double CosKernel(double r) {
    double r2 = r * r;
    double term = 1, sum = 1;
    for (int n = 1; n <= 9; ++n) {
        term = -term * r2 / static_cast<double>((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// The quadrant of x and what is left of it, in [-pi/4, pi/4].
double Reduce(double x, long long& quadrant) {
    double k = std::floor(x / kHalfPi + 0.5);
    quadrant = static_cast<long long>(k);
    return (x - k * kHalfPiHi) - k * kHalfPiLo;
}

double SinD(double x) {
    long long q = 0;
    double r = Reduce(x, q);
    switch (((q % 4) + 4) % 4) {
        case 0:
            return SinKernel(r);
        case 1:
            return CosKernel(r);
        case 2:
            return -SinKernel(r);
        default:
            return -CosKernel(r);
    }
}

// atan on [0, tan(pi/8)] by its series (|t|^2 <= 0.172: 20 terms are far past float precision).
double AtanKernel(double t) {
    double t2 = t * t;
    double power = t, sum = t;
    for (int n = 1; n <= 20; ++n) {
        power = -power * t2;
        sum += power / static_cast<double>(2 * n + 1);
    }
    return sum;
}

double AtanD(double t) {
    bool negative = t < 0;
    double a = negative ? -t : t;
    double result;
    if (a > 1) {
        double inv = 1 / a;
        result =
            kHalfPi - (inv > kTanEighthPi ? kPiD / 4 + AtanKernel((inv - 1) / (inv + 1)) : AtanKernel(inv));
    } else if (a > kTanEighthPi) {
        result = kPiD / 4 + AtanKernel((a - 1) / (a + 1));
    } else {
        result = AtanKernel(a);
    }
    return negative ? -result : result;
}

double Atan2D(double y, double x) {
    if (x == 0 && y == 0) return 0;
    if (x == 0) return y > 0 ? kHalfPi : -kHalfPi;
    double base = AtanD(y / x);
    if (x > 0) return base;
    return y >= 0 ? base + kPiD : base - kPiD;
}

}  // namespace

float DetMath::Sin(float radians) {
    if (!std::isfinite(radians)) return radians - radians;  // NaN, as the C library gives
    return static_cast<float>(SinD(radians));
}

float DetMath::Cos(float radians) {
    if (!std::isfinite(radians)) return radians - radians;
    return static_cast<float>(SinD(static_cast<double>(radians) + kHalfPi));
}

float DetMath::Acos(float x) {
    if (std::isnan(x)) return x;
    double c = x < -1 ? -1.0 : (x > 1 ? 1.0 : static_cast<double>(x));
    return static_cast<float>(Atan2D(std::sqrt(1 - c * c), c));
}

float DetMath::Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    return static_cast<float>(Atan2D(y, x));
}

}  // namespace eng
