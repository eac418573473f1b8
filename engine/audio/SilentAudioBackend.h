#pragma once
#include <map>

#include "engine/audio/AudioBackend.h"

namespace eng {

// The backend without a device: nothing is heard, but a clip counts as playing for its length
// (read from the clip file) in unscaled time, and a looping one until it is stopped.
class SilentAudioBackend : public AudioBackend {
public:
    bool Play(int channel, const std::string& path, float volume, bool loop) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    void SetVolume(int channel, float volume) override;
    const char* Name() const override { return "silent"; }
    std::vector<Loop> PlayingLoops() const override;

private:
    struct Voice {
        std::string path;
        double start = 0;
        float duration = 0;
        float volume = 1;
        bool loop = false;
    };
    std::map<int, Voice> m_voices;
    mutable std::map<std::string, float> m_durations;
};

}  // namespace eng
