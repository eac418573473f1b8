#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

// Sound over SDL_mixer: every audio source owns one mixer channel, and effects are decoded whole on
// first play and kept. A looping clip (the music) is streamed from its file instead, so that a long
// piece starts at once and never sits decoded in memory; SDL_mixer streams one at a time, so a
// looping clip started on a second channel while the first still plays is decoded like an effect.
class SdlAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null when there is none (the game then stays silent). Safe to run on
    // a thread of its own while the main thread goes on with anything but SDL's own start-up and
    // the log: what went wrong is put into `problems` for the caller to log.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& problems);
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
    Mix_Music* Music(const std::string& path);
    void StopMusic();

    std::map<std::string, Mix_Chunk*> m_chunks;
    std::map<std::string, Mix_Music*> m_music;
    int m_channels = 0;
    int m_musicChannel = -1;  // the channel whose clip is streaming, -1 for none
};

}  // namespace eng
