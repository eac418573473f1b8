#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace eng {

// Sound over SDL_mixer: every audio source owns one mixer channel; decoded clips are kept.
class SdlAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null when there is none (the game then stays silent).
    static std::unique_ptr<SdlAudioBackend> Open();
    ~SdlAudioBackend() override;

    bool Play(int channel, const std::string& path, float volume, bool loop) override;
    void Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    void SetVolume(int channel, float volume) override;
    const char* Name() const override { return "SDL_mixer"; }

private:
    SdlAudioBackend() = default;
    void EnsureChannels(int channel);
    Mix_Chunk* Chunk(const std::string& path);

    std::map<std::string, Mix_Chunk*> m_chunks;
    int m_channels = 0;
};

}  // namespace eng
