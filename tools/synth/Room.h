#pragma once

#include <vector>

#include "Track.h"

namespace synth {

// The room a sound is heard in: a feedback echo and a small comb-and-allpass reverb. It returns
// only the added (wet) sound, a slightly different one for each ear.
class Room {
public:
    struct Wet {
        std::vector<float> left;
        std::vector<float> right;
    };

    Room(const Space& space, int sampleRate);

    bool IsDry() const;
    // When `wrap` is set the input is a loop: the room's tail rings on into its start.
    Wet Apply(const std::vector<float>& dry, bool wrap) const;

private:
    void Echo(const std::vector<float>& dry, bool wrap, Wet& wet) const;
    std::vector<float> Reverb(const std::vector<float>& dry, bool wrap, int spread) const;

    Space m_space;
    int m_rate;
};

}  // namespace synth
