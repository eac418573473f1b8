/*
 * Works out how long a clip is. The longest track, rounded to whole bars, sets the length of
 * music: 15 beats in 4/4 make 4 bars.
 */
#include "Recipe.h"

#include <algorithm>
#include <cmath>

namespace synth {

int Recipe::Bars() const {
    if (!IsMusic() || beatsPerBar <= 0) return 0;
    double beats = 0.0;
    for (const Track& track : tracks)
        beats = std::max(beats, track.beats);
    return static_cast<int>(std::lround(beats / beatsPerBar));
}

long long Recipe::Frames() const {
    const double seconds = IsMusic() ? Bars() * beatsPerBar * SecondsPerBeat() : length;
    return std::llround(seconds * sampleRate);
}

}  // namespace synth
