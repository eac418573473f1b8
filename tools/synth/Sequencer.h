#pragma once

#include <string>
#include <vector>

#include "Recipe.h"

namespace synth {

// Lays the statements of every track out in time: notes with beats, pitches and velocities,
// patterns and repeats unrolled, bar lines checked, and each track's length in whole bars.
class Sequencer {
public:
    // Throws RecipeError naming the line of the first statement that does not fit.
    static void Lay(Recipe& recipe);

private:
    struct State {
        double beat = 0.0;
        double beats = 1.0;  // the last length written; a note without one reuses it
        double velocity = 1.0;
        int transpose = 0;
    };

    Sequencer(const Recipe& recipe, Track& track);

    void Run(const std::vector<SequenceStep>& steps);
    void Play(const SequenceStep& step);
    void PlayWord(const std::string& word, int line);
    double Duration(const std::string& text, const std::string& word, int line) const;
    [[noreturn]] void Fail(int line, const std::string& message) const;

    const Recipe& m_recipe;
    Track& m_track;
    State m_state;
    std::vector<std::string> m_using;  // the patterns being played, to catch one that plays itself
    long long m_stepsRun = 0;          // steps taken so far, to stop repeats that never end in time
};

}  // namespace synth
