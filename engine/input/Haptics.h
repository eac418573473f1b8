#pragma once
#include <memory>

namespace eng {

// The device's vibration motor. A host that has one sets its backend; without one, Current() is a
// backend that has no motor and ignores pulses.
class Haptics {
public:
    virtual ~Haptics() = default;

    // The device can vibrate.
    virtual bool Available() const = 0;
    // One short pulse of `milliseconds`.
    virtual void Pulse(int milliseconds) = 0;

    static Haptics& Current();
    // Installs `backend` (null: none) and returns the one it replaces.
    static std::unique_ptr<Haptics> SetCurrent(std::unique_ptr<Haptics> backend);
};

}  // namespace eng
