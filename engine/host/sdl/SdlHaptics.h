#pragma once
#include <SDL.h>

#include <memory>

#include "engine/input/Haptics.h"

namespace eng {

// The device's motor through SDL's haptics (a phone's vibrator, a game pad's rumble); in a web page
// the browser's navigator.vibrate, where the browser has it.
class SdlHaptics : public Haptics {
public:
    // The first motor SDL finds, or null when there is none (nothing to install).
    static std::unique_ptr<SdlHaptics> Open();
    ~SdlHaptics() override;

    bool Available() const override { return true; }
    void Pulse(int milliseconds) override;

private:
    explicit SdlHaptics(SDL_Haptic* haptic) : m_haptic(haptic) {}

    SDL_Haptic* m_haptic;  // null in a page
};

}  // namespace eng
