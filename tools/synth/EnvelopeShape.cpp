/*
 * Turns an envelope given in seconds into a level for each sample: a straight attack up to 1, a
 * cubic decay to the sustain level, then a cubic release once the gate ends.
 */
#include "EnvelopeShape.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// The shortest attack and release that do not click.
constexpr double kMinAttack = 0.001;
constexpr double kMinRelease = 0.003;

double Fall(double x) {
    const double rest = 1.0 - x;
    return rest * rest * rest;
}

}  // namespace

EnvelopeShape::EnvelopeShape(const Envelope& env, double gateSeconds, int sampleRate)
    : m_attack(std::llround(std::max(env.attack, kMinAttack) * sampleRate)),
      m_decay(std::llround(env.decay * sampleRate)),
      m_gate(std::max<long long>(1, std::llround(gateSeconds * sampleRate))),
      m_release(std::llround(std::max(env.release, kMinRelease) * sampleRate)),
      m_sustain(env.sustain),
      m_atGate(0.0) {
    // Has to follow the initialisers, as Held reads the lengths and the sustain level. A gate
    // ending mid-attack releases from the level reached: 50 samples into an attack of 100 gives
    // 0.5.
    m_atGate = Held(m_gate);
}

double EnvelopeShape::Held(long long n) const {
    if (n < m_attack) return static_cast<double>(n) / static_cast<double>(m_attack);
    n -= m_attack;
    if (n < m_decay)
        return m_sustain + (1.0 - m_sustain) * Fall(static_cast<double>(n) / static_cast<double>(m_decay));
    return m_sustain;
}

double EnvelopeShape::Level(long long n) const {
    if (n < 0 || n >= Length()) return 0.0;
    if (n < m_gate) return Held(n);
    return m_atGate * Fall(static_cast<double>(n - m_gate) / static_cast<double>(m_release));
}

}  // namespace synth
