#pragma once

#include <string>
#include <vector>

namespace synth {

// One statement of a track or pattern body, kept as written until the sequencer lays it out in time.
struct SequenceStep {
    enum class Kind { Play, Use, Repeat, Velocity, Transpose };
    Kind kind = Kind::Play;
    int line = 0;
    std::vector<std::string> tokens;  // Play: the note words; Use: the pattern name
    double value = 0.0;               // Repeat: count; Velocity: level; Transpose: semitones
    std::vector<SequenceStep> body;   // Repeat only
};

// A named phrase that tracks play with `use`.
struct Pattern {
    std::string name;
    int line = 0;
    std::vector<SequenceStep> steps;
};

}  // namespace synth
