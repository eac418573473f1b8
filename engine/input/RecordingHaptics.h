#pragma once
#include <vector>

#include "engine/input/Haptics.h"

namespace eng {

// A motor that only remembers: every pulse asked of it, in order (tests and the automation mode).
class RecordingHaptics : public Haptics {
public:
    explicit RecordingHaptics(bool available = true) : m_available(available) {}

    bool Available() const override { return m_available; }
    void Pulse(int milliseconds) override { m_pulses.push_back(milliseconds); }

    const std::vector<int>& Pulses() const { return m_pulses; }

private:
    bool m_available;
    std::vector<int> m_pulses;
};

}  // namespace eng
