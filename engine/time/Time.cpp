/*
 * Advances both clocks once per frame: a real delta of 0.1 s is capped to 0.025, which at a time
 * scale of 1.5 adds 0.0375 to the scaled time.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace eng {

void Time::BeginFrame(float realDelta) {
    unscaledDt = fixedStep ? kFixedStep : std::clamp(realDelta, 0.0f, kMaxDelta);
    dt = unscaledDt * timeScale;
    time += dt;
    unscaledTime += unscaledDt;
    ++frameCount;
}

void Time::Reset() {
    dt = unscaledDt = 0;
    timeScale = 1;
    time = unscaledTime = 0;
    frameCount = 0;
}

}  // namespace eng
