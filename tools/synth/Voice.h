#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise, Pluck };

enum class Curve { Linear, Exp };

// One one-pole stage of a voice's filter chain; the cutoff glides from `from` to `to` over the gate.
struct Filter {
    enum class Kind { LowPass, HighPass };
    Kind kind = Kind::LowPass;
    double from = 1000.0;
    double to = 1000.0;
};

// Attack, decay, sustain and release of a voice, in seconds (sustain is a level from 0 to 1).
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 1.0;
    double release = 0.05;
};

// A voice is one oscillator with its envelope, pitch motion, filters and modulators: the unit every
// sound is layered from, whether it stands alone in an effect or is one layer of an instrument.
struct Voice {
    std::string name;
    int line = 0;

    Wave wave = Wave::Sine;
    double freq = 440.0;  // Hz, or a multiple of the played note when `relative`
    bool relative = false;
    bool freqGiven = false;
    double detuneCents = 0.0;

    bool sweeps = false;
    double sweepTo = 0.0;  // same unit as `freq`
    double sweepTime = 0.0;
    Curve sweepCurve = Curve::Exp;

    double start = 0.0;    // seconds after the effect (or the note) begins
    double length = -1.0;  // gate in seconds; below zero: until the effect ends, or the note's length
    Envelope env;
    double gain = 1.0;
    double pan = 0.0;  // -1 left .. 1 right, for two-channel output
    double duty = 0.5;
    double bright = 0.6;  // pluck only: 0 dull .. 1 bright

    std::vector<Filter> filters;

    double vibratoRate = 0.0;
    double vibratoDepth = 0.0;  // semitones
    double tremoloRate = 0.0;
    double tremoloDepth = 0.0;  // 0 .. 1

    double fmRatio = 0.0;
    double fmIndex = 0.0;
    double fmIndexEnd = 0.0;

    double crackle = 0.0;  // pops per second; 0 leaves the voice continuous

    int repeat = 1;
    double repeatEvery = 0.0;
    double repeatFactor = 1.0;  // level of each repeat relative to the one before

    std::uint32_t seed = 0;
};

}  // namespace synth
