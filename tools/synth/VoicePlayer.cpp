/*
 * Render builds a sound in one pass: each sample gets its pitch, a waveform value read at the
 * current phase, then crackle, tremolo, the filters and finally envelope and gain. Phases are
 * counted in cycles and carried from sample to sample, so a changing pitch bends the wave without
 * a jump. One generator, seeded once per call, supplies the random draws, so adding or moving a
 * draw changes what later ones yield.
 */
#include "VoicePlayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "EnvelopeShape.h"
#include "OnePole.h"
#include "PluckString.h"
#include "Random.h"

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kFilterStep = 32;  // samples between updates of a gliding cutoff

// Smooths the jump of a saw or square edge so high notes do not alias.
double PolyBlep(double t, double dt) {
    if (dt <= 0.0) return 0.0;
    // Just after the edge: t = 0.01 with dt = 0.02 becomes 0.5 and gives -0.25; at t = 0 the
    // result is -1, which pulls a square's +1 to the midpoint.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// floor also brings negative phases into range, which FM can produce: -0.25 becomes 0.75.
double Wrap(double phase) {
    return phase - std::floor(phase);
}

}  // namespace

// The voice is held by reference, so it must outlive the player.
VoicePlayer::VoicePlayer(const Voice& voice, int sampleRate, double noteFreq, double gateSeconds,
                         double level, unsigned long long seed)
    : m_voice(voice),
      m_rate(sampleRate),
      m_noteFreq(noteFreq),
      m_gate(gateSeconds),
      m_level(level),
      m_seed(seed) {}

std::vector<float> VoicePlayer::Render() const {
    const Voice& v = m_voice;
    const EnvelopeShape envelope(v.env, m_gate, m_rate);
    const long long length = envelope.Length();
    std::vector<float> out(static_cast<std::size_t>(length), 0.0f);

    Random random(m_seed ^ (static_cast<unsigned long long>(v.seed) << 32));
    const double scale = v.relative ? m_noteFreq : 1.0;
    const double from = v.freq * scale;
    const double to = v.sweeps ? v.sweepTo * scale : from;
    const double detune = std::pow(2.0, v.detuneCents / 1200.0);
    const double dtSeconds = 1.0 / m_rate;

    std::optional<PluckString> string;
    // The string takes its pitch once, here; the sweep and vibrato below do not reach it.
    if (v.wave == Wave::Pluck) string.emplace(from * detune, v.bright, m_rate, random);

    std::vector<OnePole> filters(v.filters.size());
    double phase = 0.0;
    double modPhase = 0.0;
    double noiseFrom = random.Signed();
    double noiseTo = random.Signed();
    double pop = 0.0;
    double popFade = 0.0;

    for (long long n = 0; n < length; ++n) {
        const double t = static_cast<double>(n) * dtSeconds;
        // Progress through the gate, staying at 1 during the release; it drives the FM index and
        // the filter glides.
        const double held = std::min(1.0, t / m_gate);

        double freq = from;
        if (v.sweeps) {
            const double x = v.sweepTime > 0.0 ? std::min(1.0, t / v.sweepTime) : 1.0;
            // The non-linear curve moves by equal ratios: from 400 to 100 it passes 200 halfway,
            // where the linear one passes 250.
            freq = v.sweepCurve == Curve::Linear ? from + (to - from) * x : from * std::pow(to / from, x);
        }
        freq *= detune;
        if (v.vibratoDepth > 0.0)
            freq *= std::exp2(v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12.0);
        const double dt = freq * dtSeconds;

        double p = phase;
        if (v.fmIndex > 0.0 || v.fmIndexEnd > 0.0) {
            const double index = v.fmIndex + (v.fmIndexEnd - v.fmIndex) * held;
            // The index is in radians, hence the division to get cycles. Only the reading point p
            // shifts; phase itself advances unmodulated.
            p = Wrap(phase + index * std::sin(kTwoPi * modPhase) / kTwoPi);
            modPhase = Wrap(modPhase + dt * v.fmRatio);
        }

        double s = 0.0;
        switch (v.wave) {
            case Wave::Sine:
                s = std::sin(kTwoPi * p);
                break;
            case Wave::Square:
                // The second correction sits on the falling edge: its argument wraps to 0 exactly
                // when p reaches duty.
                s = (p < v.duty ? 1.0 : -1.0) + PolyBlep(p, dt) - PolyBlep(Wrap(p + 1.0 - v.duty), dt);
                break;
            case Wave::Saw:
                s = 2.0 * p - 1.0 - PolyBlep(p, dt);
                break;
            case Wave::Triangle:
                s = 4.0 * std::fabs(p - 0.5) - 1.0;
                break;
            case Wave::Noise:
                if (!v.freqGiven) {
                    s = random.Signed();
                } else {
                    // One random value per cycle, joined by straight lines, so the frequency sets
                    // how coarse the noise is.
                    s = noiseFrom + (noiseTo - noiseFrom) * p;
                }
                break;
            case Wave::Pluck:
                s = string->Next();
                break;
        }
        phase += dt;
        if (phase >= 1.0) {
            phase = Wrap(phase);
            noiseFrom = noiseTo;
            noiseTo = random.Signed();
        }

        // crackle is the average number of pops per second. Between pops the gain decays towards
        // zero, and max keeps a new pop from cutting a louder one short.
        if (v.crackle > 0.0) {
            if (random.Unit() < v.crackle * dtSeconds) {
                pop = std::max(pop, 0.3 + 0.7 * random.Unit());
                popFade = std::exp(-dtSeconds / (0.001 + 0.007 * random.Unit()));
            }
            s *= pop;
            pop *= popFade;
        }
        if (v.tremoloDepth > 0.0)
            s *= 1.0 - v.tremoloDepth * 0.5 * (1.0 - std::cos(kTwoPi * v.tremoloRate * t));

        for (std::size_t f = 0; f < filters.size(); ++f) {
            const Filter& stage = v.filters[f];
            // The first sample sets every cutoff; afterwards only gliding stages are updated. From
            // 400 to 1600 the cutoff is 800 at half the gate.
            if (n == 0 || (stage.from != stage.to && n % kFilterStep == 0))
                filters[f].SetCutoff(stage.from * std::pow(stage.to / stage.from, held), m_rate);
            s = stage.kind == Filter::Kind::LowPass ? filters[f].LowPass(s) : filters[f].HighPass(s);
        }

        out[static_cast<std::size_t>(n)] = static_cast<float>(s * envelope.Level(n) * v.gain * m_level);
    }
    return out;
}

}  // namespace synth
