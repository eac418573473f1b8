/*
 * Plays short pulses on a vibration motor, through SDL's haptics or, in a web page,
 * navigator.vibrate. Open starts SDL's haptic subsystem and leaves it running for the object it
 * returns, whose destructor closes the device and stops the subsystem; a page's object holds no
 * device and has nothing to release.
 */
#include "engine/host/sdl/SdlHaptics.h"

#include <SDL.h>

#include "engine/base/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

EM_JS(int, sc_page_can_vibrate, (), { return typeof navigator.vibrate == "function" ? 1 : 0; });
EM_JS(void, sc_page_vibrate, (int milliseconds), {
    try {
        navigator.vibrate(milliseconds);
    } catch (e) {
    }
});
#endif

namespace eng {

std::unique_ptr<SdlHaptics> SdlHaptics::Open() {
#ifdef __EMSCRIPTEN__
    if (!sc_page_can_vibrate()) return nullptr;
    return std::unique_ptr<SdlHaptics>(new SdlHaptics(nullptr));
#else
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    SDL_Haptic* haptic = SDL_NumHaptics() > 0 ? SDL_HapticOpen(0) : nullptr;
    if (haptic && SDL_HapticRumbleInit(haptic) == 0) {
        Log::Info(std::string("vibration: ") + SDL_HapticName(0));
        return std::unique_ptr<SdlHaptics>(new SdlHaptics(haptic));
    }
    // With no object to return, what was started is undone here; the device closes before its
    // subsystem.
    if (haptic) SDL_HapticClose(haptic);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
#endif
}

SdlHaptics::~SdlHaptics() {
    if (!m_haptic) return;
    SDL_HapticClose(m_haptic);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Pulse(int milliseconds) {
#ifdef __EMSCRIPTEN__
    sc_page_vibrate(milliseconds);
#else
    if (m_haptic) SDL_HapticRumblePlay(m_haptic, 0.6f, static_cast<Uint32>(milliseconds));
#endif
}

}  // namespace eng
