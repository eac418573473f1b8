#pragma once

#include <cmath>
#include <numbers>

namespace synth {

// A one-pole filter (6 dB per octave) that gives a low-pass or a high-pass output.
class OnePole {
public:
    void SetCutoff(double hz, int sampleRate) {
        m_coefficient = 1.0 - std::exp(-2.0 * std::numbers::pi * hz / sampleRate);
    }
    double LowPass(double x) {
        m_state += m_coefficient * (x - m_state);
        return m_state;
    }
    double HighPass(double x) { return x - LowPass(x); }

private:
    double m_coefficient = 1.0;
    double m_state = 0.0;
};

}  // namespace synth
