/*
 * Fills a delay line about one period long with smoothed noise, then circulates it. Each call to
 * Next returns the oldest sample and writes its filtered, slightly weaker successor into the same
 * slot.
 */
#include "PluckString.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

constexpr double kLoopGain = 0.9995;

}  // namespace

PluckString::PluckString(double freq, double bright, int sampleRate, Random& random)
    : m_blend(0.5 - 0.42 * bright), m_allpass(0.0) {
    const double period = sampleRate / std::clamp(freq, 20.0, sampleRate / 4.0);
    // The averaging filter delays by about m_blend, so the line and the all-pass share the rest.
    // At 44100 Hz, 441 Hz and bright 0.5, the period 100 splits into 99 + 0.29 + 0.71.
    const double whole = std::floor(period - m_blend - 0.1);
    const double fraction = period - m_blend - whole;  // between 0.1 and 1.1 samples
    m_allpass = (1.0 - fraction) / (1.0 + fraction);
    m_line.resize(static_cast<std::size_t>(std::max(2.0, whole)));

    // The pluck: noise, softened for a duller string, with its offset taken out.
    const double smooth = 0.15 + 0.85 * bright;
    double state = 0.0;
    double mean = 0.0;
    for (double& s : m_line) {
        state += smooth * (random.Signed() - state);
        s = state;
        mean += s;
    }
    mean /= static_cast<double>(m_line.size());
    // Starts above zero so that a silent line cannot divide by zero.
    double peak = 1e-9;
    for (double& s : m_line) {
        s -= mean;
        peak = std::max(peak, std::fabs(s));
    }
    for (double& s : m_line)
        s /= peak;
    m_last = m_line.back();
}

double PluckString::Next() {
    const double current = m_line[m_pos];
    const double averaged = kLoopGain * ((1.0 - m_blend) * current + m_blend * m_last);
    m_last = current;
    const double tuned = m_allpass * averaged + m_apIn - m_allpass * m_apOut;
    m_apIn = averaged;
    m_apOut = tuned;
    m_line[m_pos] = tuned;
    if (++m_pos == m_line.size()) m_pos = 0;
    return current;
}

}  // namespace synth
