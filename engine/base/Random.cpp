#include "engine/base/Random.h"

#include <random>

namespace eng {
namespace {

struct RandomState {
    uint64_t seed = 20261223;
    std::mt19937_64 engine{20261223};
};

RandomState& State() {
    static RandomState state;
    return state;
}

}  // namespace

void Random::Seed(uint64_t seed) {
    State().seed = seed;
    State().engine.seed(seed);
}

uint64_t Random::CurrentSeed() {
    return State().seed;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection sampling keeps the draw unbiased and the same on every platform.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = State().engine();
    } while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::Range(float a, float b) {
    if (b <= a) return a;
    // Draw on a grid that includes both ends.
    uint64_t r = State().engine() >> 40;  // 24 bits
    double t = static_cast<double>(r) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

}  // namespace eng
