#pragma once
#include <cstdint>

namespace eng {

// Frame timing: scaled and unscaled delta time, the global time scale and the fixed-step mode.
class Time {
public:
    static inline float dt = 0;          // scaled delta time of this frame, seconds
    static inline float unscaledDt = 0;  // real delta time of this frame (capped), seconds
    static inline float timeScale = 1;   // global time scale (the speed-up switch sets 1.5)
    static inline double time = 0;       // scaled time since start
    static inline double unscaledTime = 0;
    static inline uint64_t frameCount = 0;
    // In fixed-step mode every frame's unscaled delta is exactly kFixedStep (tests, automation).
    static inline bool fixedStep = false;

    static constexpr float kFixedStep = 1.0f / 60.0f;
    // A slow frame is capped so that a walker never steps over the narrow band before the wall.
    static constexpr float kMaxDelta = 1.0f / 40.0f;

    // Starts a frame: caps the real delta (or uses the fixed step) and applies the time scale.
    static void BeginFrame(float realDelta);
    static void Reset();
};

}  // namespace eng
