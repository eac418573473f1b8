#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Instrument.h"
#include "SequenceStep.h"
#include "Track.h"
#include "Voice.h"

namespace synth {

// The longest clip, voice or tune a recipe may ask for, in seconds.
inline constexpr double kMaxSeconds = 600.0;

// A parsed sound recipe: either an effect (voices laid out in seconds) or a piece of music
// (instruments played by tracks of notes), with the output format and the final level.
struct Recipe {
    std::string fileName;
    int sampleRate = 44100;
    int channels = 1;
    double peak = 0.9;    // the loudest sample after normalisation, as a share of full scale
    double length = 0.0;  // seconds; for music it is derived from the tracks
    bool loop = false;    // sound ringing past the end wraps around to the start
    double tempo = 0.0;   // beats per minute
    int beatsPerBar = 4;
    std::uint32_t seed = 1;
    Space space;

    std::vector<Voice> voices;
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<Track> tracks;

    bool IsMusic() const { return !tracks.empty(); }
    double SecondsPerBeat() const { return tempo > 0.0 ? 60.0 / tempo : 0.0; }
    // Whole bars in a piece of music (0 for an effect).
    int Bars() const;
    // Number of frames the rendered clip holds.
    long long Frames() const;
};

}  // namespace synth
