/*
 * Puts two ways of running frames behind one interface. Either m_window is set, or the headless
 * loop and its own pointer input are; each call picks by m_window. The input hooks look up
 * afterInput when they fire, so it may be set or replaced after construction.
 */
#include "app/automation/AutomationHost.h"

#include "engine/host/HeadlessHost.h"
#include "engine/host/sdl/SdlHost.h"
#include "engine/input/PointerInput.h"
#include "engine/time/QuitRequest.h"

AutomationHost::AutomationHost(eng::Scene& scene)
    : m_loop(std::make_unique<eng::HeadlessHost>(scene)),
      m_input(std::make_unique<eng::PointerInput>(scene)) {
    m_loop->pumpInput = [this] {
        if (afterInput) afterInput();
    };
}

AutomationHost::AutomationHost(eng::SdlHost& host) : m_window(&host) {
    host.afterInput = [this] {
        if (afterInput) afterInput();
    };
}

AutomationHost::~AutomationHost() {
    // The window host is not owned and its hook captures this object.
    if (m_window) m_window->afterInput = nullptr;
}

void AutomationHost::RequestQuit() {
    if (m_window)
        m_window->RequestQuit();
    else
        m_quit = true;
}

bool AutomationHost::Frame() {
    if (m_quit) return false;
    if (beforeFrame) beforeFrame();
    if (m_window) return m_window->Frame();
    m_loop->Frame();
    // The headless loop's quit request is read after the frame, so the frame that asked for it
    // still runs to its end.
    return !eng::QuitRequest::Take();
}

eng::PointerInput& AutomationHost::Input() {
    return m_window ? m_window->Input() : *m_input;
}

bool AutomationHost::Screenshot(const std::string& file) {
    return m_window && m_window->Screenshot(file);
}
