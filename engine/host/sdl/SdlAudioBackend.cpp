/*
 * Plays a channel either as a decoded chunk on the mixer channel of the same number or, for one
 * looping clip at a time, through SDL_mixer's single music stream. m_musicChannel records which
 * channel holds the stream, and Play, Stop, IsPlaying and SetVolume consult it to reach the right
 * player. Clips are loaded on first use, cached by path and freed in the destructor.
 */
#include "engine/host/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& problems) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        problems = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        problems = std::string("no audio device, the game stays silent: ") + Mix_GetError();
        // No object exists yet whose destructor would undo the subsystem start.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The clips are Ogg Vorbis; without its decoder every sound fails, so say so once, here.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        problems = std::string("SDL_mixer cannot decode Ogg Vorbis, the shipped sounds stay silent: ") +
                   Mix_GetError();
    auto backend = std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
    backend->EnsureChannels(8);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Playback stops before the clips are freed, and the clips go before the device closes, since
    // the mixer may still be reading them.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, music] : m_music)
        if (music) Mix_FreeMusic(music);
    for (auto& [path, chunk] : m_chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::EnsureChannels(int channel) {
    if (channel < m_channels) return;
    // Doubling keeps reallocations rare: the 8 passed by Open gives max(9, 0) = 9, and channel 9
    // then gives max(10, 18) = 18.
    m_channels = std::max(channel + 1, m_channels * 2);
    Mix_AllocateChannels(m_channels);
}

Mix_Chunk* SdlAudioBackend::Chunk(const std::string& path) {
    auto it = m_chunks.find(path);
    if (it != m_chunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) Log::Error("cannot decode sound " + path + ": " + Mix_GetError());
    // A failed load is cached as null too, so a bad file is logged once and not decoded again at
    // every Play.
    m_chunks[path] = chunk;
    return chunk;
}

Mix_Music* SdlAudioBackend::Music(const std::string& path) {
    auto it = m_music.find(path);
    if (it != m_music.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) Log::Error("cannot open the sound " + path + " to stream it: " + Mix_GetError());
    m_music[path] = music;
    return music;
}

void SdlAudioBackend::StopMusic() {
    Mix_HaltMusic();
    m_musicChannel = -1;
}

namespace {
int MixerVolume(float volume) {
    // Truncates to SDL_mixer's scale of 0 to 128: 0.5 gives 64, and 1.7 is clamped to 128.
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}
}  // namespace

bool SdlAudioBackend::Play(int channel, const std::string& path, float volume, bool loop) {
    EnsureChannels(channel);
    if (channel == m_musicChannel) StopMusic();
    bool streamFree = m_musicChannel < 0 || Mix_PlayingMusic() == 0;
    if (loop && streamFree) {
        if (Mix_Music* music = Music(path)) {
            // The channel may still hold an earlier effect, which would sound together with the
            // stream.
            Mix_HaltChannel(channel);
            Mix_VolumeMusic(MixerVolume(volume));
            if (Mix_PlayMusic(music, -1) != 0) return false;
            m_musicChannel = channel;
            return true;
        }
    }
    // Looping clips also land here when the stream is taken or the file cannot be streamed.
    Mix_Chunk* chunk = Chunk(path);
    if (!chunk) return false;
    Mix_Volume(channel, MixerVolume(volume));
    return Mix_PlayChannel(channel, chunk, loop ? -1 : 0) >= 0;
}

void SdlAudioBackend::Stop(int channel) {
    if (channel == m_musicChannel) StopMusic();
    if (channel < m_channels) Mix_HaltChannel(channel);
}

bool SdlAudioBackend::IsPlaying(int channel) const {
    if (channel == m_musicChannel) return Mix_PlayingMusic() != 0;
    return channel < m_channels && Mix_Playing(channel) != 0;
}

void SdlAudioBackend::SetVolume(int channel, float volume) {
    EnsureChannels(channel);
    if (channel == m_musicChannel) Mix_VolumeMusic(MixerVolume(volume));
    Mix_Volume(channel, MixerVolume(volume));
}

}  // namespace eng
