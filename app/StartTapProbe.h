#pragma once
#include <chrono>
#include <cstdint>

namespace eng {
class Scene;
class SdlHost;
}  // namespace eng

// Times the start in the window (--time-start): after every frame's input step it puts a tap on
// the main panel's start button into the window's event queue, as an impatient player would, and
// once a tap has started the battle it prints the frame and the seconds since the game began on
// standard output and asks the host to quit. A tap the loading screen still covers does nothing.
class StartTapProbe {
public:
    // `begin`: when the game began (the seconds printed count from there).
    StartTapProbe(eng::Scene& scene, eng::SdlHost& host, std::chrono::steady_clock::time_point begin);

    void AfterInput();
    bool Done() const { return m_done; }

private:
    eng::Scene& m_scene;
    eng::SdlHost& m_host;
    std::chrono::steady_clock::time_point m_begin;
    uint64_t m_tapsQueued = 0;
    bool m_done = false;
};
