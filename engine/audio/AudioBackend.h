#pragma once
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Plays sound files on numbered channels. The window host supplies SDL_mixer; without an audio
// device (tests, CI, offscreen) the silent backend keeps time as if the sounds played, so the rules
// that ask whether a channel is still playing behave the same.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts `path` on `channel` from its beginning; false when it cannot be played.
    virtual bool Play(int channel, const std::string& path, float volume, bool loop) = 0;
    virtual void Stop(int channel) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual const char* Name() const = 0;

    // A looping sound that is playing: what a backend put in this one's place carries on.
    struct Loop {
        int channel = 0;
        std::string path;
        float volume = 1;
    };
    virtual std::vector<Loop> PlayingLoops() const { return {}; }

    static AudioBackend& Current();
    // Installs a backend (the window host's); null restores the silent one. The looping sounds
    // (the music) the old one was playing go on in the new one, from their start; effects, being
    // short, are not carried over.
    static void Install(std::unique_ptr<AudioBackend> backend);
    // The next free channel number; every audio source takes one for its life.
    static int AllocateChannel();
};

// Seconds of sound in a clip file (PCM WAVE or Ogg Vorbis, told apart by their first bytes), or 0
// when it cannot be read.
float ClipDuration(const std::string& path);

}  // namespace eng
