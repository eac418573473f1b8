/*
 * Turns a note name into a semitone number and a semitone number, whole or fractional, into hertz.
 */
#include "Pitch.h"

#include <cmath>

namespace synth {

std::optional<int> Pitch::Semitone(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    static constexpr int kStep[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semitone = kStep[letter - 'A'];
    std::size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return std::nullopt;
    const int octave = name[at] - '0';
    // Bb5: B is 11, the flat makes it 10, and (5 + 1) * 12 + 10 is 82.
    return (octave + 1) * 12 + semitone;
}

double Pitch::Frequency(double semitone) {
    return 440.0 * std::pow(2.0, (semitone - 69.0) / 12.0);
}

}  // namespace synth
