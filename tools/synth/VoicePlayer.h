#pragma once

#include <vector>

#include "Voice.h"

namespace synth {

// Plays one sounding of a voice from its first sample to the end of its release: oscillator,
// pitch sweep and vibrato, FM, crackle, tremolo, filter chain and envelope.
class VoicePlayer {
public:
    // `noteFreq` is the played note for a voice that follows the note; `gateSeconds` is how long
    // the key is held; `level` scales the result.
    VoicePlayer(const Voice& voice, int sampleRate, double noteFreq, double gateSeconds, double level,
                unsigned long long seed);

    // The whole sound, one mono sample per frame.
    std::vector<float> Render() const;

private:
    const Voice& m_voice;
    int m_rate;
    double m_noteFreq;
    double m_gate;
    double m_level;
    unsigned long long m_seed;
};

}  // namespace synth
