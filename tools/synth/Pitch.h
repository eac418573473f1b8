#pragma once

#include <optional>
#include <string_view>

namespace synth {

// Note names to frequencies, in equal temperament with A4 at 440 Hz ("C4" is middle C).
class Pitch {
public:
    // Semitone number of a name such as "C4", "F#3" or "Bb5" (C4 is 60); nothing if it is no note.
    static std::optional<int> Semitone(std::string_view name);
    static double Frequency(double semitone);
};

}  // namespace synth
