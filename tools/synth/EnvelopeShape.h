#pragma once

#include "Voice.h"

namespace synth {

// Turns an ADSR envelope and a gate time into a level for each sample: a straight attack, then a
// decay and a release that fall fast at first and settle softly, the way struck things fade.
class EnvelopeShape {
public:
    EnvelopeShape(const Envelope& env, double gateSeconds, int sampleRate);

    // Level at sample n (0 before the voice starts and after the release ends).
    double Level(long long n) const;
    // Samples from the start of the attack to the end of the release.
    long long Length() const { return m_gate + m_release; }

private:
    double Held(long long n) const;  // the level while the key is down

    long long m_attack;
    long long m_decay;
    long long m_gate;
    long long m_release;
    double m_sustain;
    double m_atGate;  // the level the release falls from
};

}  // namespace synth
