/*
 * Holds one process-wide backend and falls back to a silent one, so callers of Current need no
 * null check.
 */
#include "engine/input/Haptics.h"

namespace eng {

namespace {

class NoHaptics : public Haptics {
public:
    bool Available() const override { return false; }
    void Pulse(int) override {}
};

std::unique_ptr<Haptics>& Installed() {
    static std::unique_ptr<Haptics> backend;
    return backend;
}

}  // namespace

Haptics& Haptics::Current() {
    static NoHaptics none;
    Haptics* backend = Installed().get();
    return backend ? *backend : none;
}

std::unique_ptr<Haptics> Haptics::SetCurrent(std::unique_ptr<Haptics> backend) {
    // After the swap the parameter holds the previous backend, whose ownership passes to the
    // caller.
    std::swap(Installed(), backend);
    return backend;
}

}  // namespace eng
