/*
 * Walks each track's tree of statements and writes a flat list of notes, with one moving beat
 * position as the clock. A new Sequencer serves each track, so position, note length, velocity and
 * transposition start from their defaults. Within a track, Run calls itself for patterns and
 * repeats on the same state, so a setting made inside a pattern still holds after it. Lay checks
 * and rounds the track's length only once all its steps have run.
 */
#include "Sequencer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "Pitch.h"
#include "RecipeError.h"

namespace synth {

namespace {

constexpr double kTolerance = 1e-6;
constexpr double kMaxBeats = 100000.0;
// Far more steps than any tune takes; nested repeats that would take more are a mistake.
constexpr long long kMaxSteps = 1'000'000;

// Measures the distance to the nearest bar line in beats, so sums of lengths such as 1/3 may drift
// slightly to either side. In 4-beat bars, 7.9999999 is 0.0000001 beats off and passes, while 7 is
// a whole beat off and fails.
bool OnGrid(double beat, int beatsPerBar) {
    const double bars = beat / beatsPerBar;
    return std::fabs(bars - std::round(bars)) * beatsPerBar < kTolerance;
}

std::string Format(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

void Sequencer::Lay(Recipe& recipe) {
    for (Track& track : recipe.tracks) {
        Sequencer sequencer(recipe, track);
        // Laying the same recipe again replaces the notes instead of adding a second set.
        track.notes.clear();
        sequencer.Run(track.steps);
        track.beats = sequencer.m_state.beat;
        if (!OnGrid(track.beats, recipe.beatsPerBar))
            throw RecipeError(recipe.fileName, track.line,
                              "track '" + track.name + "' lasts " + Format(track.beats) +
                                  " beats, not a whole number of " + std::to_string(recipe.beatsPerBar) +
                                  "-beat bars");
        // Removes the drift the check tolerated, so 11.9999999 beats in 4-beat bars become exactly
        // 12. Rounding before the check would hide a track that really ends inside a bar.
        track.beats = std::round(track.beats / recipe.beatsPerBar) * recipe.beatsPerBar;
        if (track.beats * recipe.SecondsPerBeat() > kMaxSeconds)
            throw RecipeError(recipe.fileName, track.line,
                              "track '" + track.name + "' lasts longer than " + Format(kMaxSeconds) + " s");
    }
    // An empty track passes the bar check, as beat 0 is on the grid, so a recipe with no bars at
    // all needs its own test.
    if (recipe.IsMusic() && recipe.Bars() == 0)
        throw RecipeError(recipe.fileName, recipe.tracks.front().line, "the tracks hold no notes");
}

Sequencer::Sequencer(const Recipe& recipe, Track& track) : m_recipe(recipe), m_track(track) {}

void Sequencer::Fail(int line, const std::string& message) const {
    throw RecipeError(m_recipe.fileName, line, message);
}

void Sequencer::Run(const std::vector<SequenceStep>& steps) {
    for (const SequenceStep& step : steps) {
        // The count runs on through nested calls. A repeat of 1000 inside another, around one
        // statement, comes to 1 + 1000 + 1000000 steps and is refused.
        if (++m_stepsRun > kMaxSteps)
            Fail(step.line, "the track takes more than " + std::to_string(kMaxSteps) +
                                " steps to lay out (repeats inside repeats?)");
        switch (step.kind) {
            case SequenceStep::Kind::Play:
                Play(step);
                break;
            case SequenceStep::Kind::Use: {
                const std::string& name = step.tokens.front();
                const auto found = std::find_if(m_recipe.patterns.begin(), m_recipe.patterns.end(),
                                                [&](const Pattern& p) { return p.name == name; });
                if (found == m_recipe.patterns.end()) Fail(step.line, "no pattern named '" + name + "'");
                // The list holds only patterns still open, so a pattern may be used many times in
                // a row, but A using B using A is stopped before it recurses without end.
                if (std::find(m_using.begin(), m_using.end(), name) != m_using.end())
                    Fail(step.line, "pattern '" + name + "' ends up playing itself");
                m_using.push_back(name);
                Run(found->steps);
                m_using.pop_back();
                break;
            }
            case SequenceStep::Kind::Repeat:
                for (int i = 0; i < static_cast<int>(step.value); ++i)
                    Run(step.body);
                break;
            case SequenceStep::Kind::Velocity:
                m_state.velocity = step.value;
                break;
            case SequenceStep::Kind::Transpose:
                // Replaces the old value rather than adding to it: 2 and then 5 gives 5 semitones,
                // not 7.
                m_state.transpose = static_cast<int>(step.value);
                break;
        }
        if (m_state.beat > kMaxBeats) Fail(step.line, "the track grows past " + Format(kMaxBeats) + " beats");
    }
}

void Sequencer::Play(const SequenceStep& step) {
    for (const std::string& word : step.tokens)
        PlayWord(word, step.line);
}

double Sequencer::Duration(const std::string& text, const std::string& word, int line) const {
    const auto parse = [&](std::string_view part) {
        double value = 0.0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must fill its whole part, so "1/2/3" fails on "2/3". Refusing zero also keeps
        // the division below defined, and the finite test turns away "inf" and "nan", which
        // from_chars accepts.
        if (ec != std::errc() || ptr != part.data() + part.size() || !std::isfinite(value) || value <= 0.0)
            Fail(line, "'" + word + "' has a bad length '" + text + "' (write beats: 2, 0.5 or 1/3)");
        return value;
    };
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return parse(text);
    return parse(std::string_view(text).substr(0, slash)) / parse(std::string_view(text).substr(slash + 1));
}

void Sequencer::PlayWord(const std::string& word, int line) {
    if (word == "|") {
        if (!OnGrid(m_state.beat, m_recipe.beatsPerBar))
            Fail(line, "bar line at beat " + Format(m_state.beat) + ", which is not the start of a " +
                           std::to_string(m_recipe.beatsPerBar) + "-beat bar");
        return;
    }
    std::string pitches = word;
    double velocity = 1.0;
    if (const std::size_t at = pitches.find('@'); at != std::string::npos) {
        const std::string level = pitches.substr(at + 1);
        const auto [ptr, ec] = std::from_chars(level.data(), level.data() + level.size(), velocity);
        if (ec != std::errc() || ptr != level.data() + level.size() || velocity < 0.0 || velocity > 4.0)
            Fail(line, "'" + word + "' has a bad level '" + level + "' (write a number from 0 to 4)");
        pitches.resize(at);
    }
    if (const std::size_t colon = pitches.find(':'); colon != std::string::npos) {
        m_state.beats = Duration(pitches.substr(colon + 1), word, line);
        pitches.resize(colon);
    }
    if (pitches != "r") {
        Note note;
        note.beat = m_state.beat;
        note.beats = m_state.beats;
        note.velocity = m_state.velocity * velocity;
        note.line = line;
        std::size_t at = 0;
        // Going on while the position equals the size means "C4+" still looks up its empty last
        // name instead of dropping it. After the final name the position is one past the size,
        // which ends the loop.
        while (at <= pitches.size()) {
            std::size_t plus = pitches.find('+', at);
            if (plus == std::string::npos) plus = pitches.size();
            const std::string name = pitches.substr(at, plus - at);
            const auto semitone = Pitch::Semitone(name);
            if (!semitone)
                Fail(line,
                     "'" + name +
                         "' is not a note (write C4, F#3, Bb2, a chord like C4+E4+G4, or r for a rest)");
            // Transposing while the pitch is still in semitones moves a whole chord and keeps its
            // intervals.
            note.freqs.push_back(Pitch::Frequency(*semitone + m_state.transpose));
            at = plus + 1;
        }
        m_track.notes.push_back(std::move(note));
    }
    // Rests move the clock too, and a chord moves it once however many pitches it has.
    m_state.beat += m_state.beats;
}

}  // namespace synth
