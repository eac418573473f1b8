#pragma once
#include <functional>

#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace eng {

// Runs frames without a window, in the engine's fixed order: input, component updates, timed
// routines, asset completions, destruction, the frame's settings written in one transaction,
// drawing. The window host uses the same order.
class HeadlessHost {
public:
    explicit HeadlessHost(Scene& scene) : m_scene(scene) {}

    // Optional hooks: the input step (1) and the drawing step (6).
    std::function<void()> pumpInput;
    std::function<void()> render;

    void Frame(float realDelta = Time::kFixedStep);
    void RunFrames(int count);
    // Runs frames until at least `seconds` of scaled game time have passed.
    void RunSeconds(float seconds);

private:
    Scene& m_scene;
};

}  // namespace eng
