#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {
class HeadlessHost;
class PointerInput;
class Scene;
class SdlHost;
}  // namespace eng

// The frames the automation driver runs and the input router it feeds: either the window host
// drawing offscreen (so that screenshots work) or the headless loop with a router of its own.
// Both run the engine's frame order; the driver calls Frame only between commands.
class AutomationHost {
public:
    // Headless: nothing is drawn.
    explicit AutomationHost(eng::Scene& scene);
    // The window host, already open (offscreen).
    explicit AutomationHost(eng::SdlHost& host);
    ~AutomationHost();
    AutomationHost(const AutomationHost&) = delete;
    AutomationHost& operator=(const AutomationHost&) = delete;

    // Runs just before every frame begins (a replay's inputs given between frames).
    std::function<void()> beforeFrame;
    // Runs in every frame's input step (the quick start, a replay's inputs given in the step).
    std::function<void()> afterInput;

    // One frame; false once the host has been asked to quit (the window host's quit signal).
    bool Frame();
    // The game asked to end the run (its own quit path): the next Frame answers false.
    void RequestQuit();
    eng::PointerInput& Input();
    bool CanScreenshot() const { return m_window != nullptr; }
    bool Screenshot(const std::string& file);

private:
    eng::SdlHost* m_window = nullptr;
    std::unique_ptr<eng::HeadlessHost> m_loop;
    std::unique_ptr<eng::PointerInput> m_input;
    bool m_quit = false;
};
