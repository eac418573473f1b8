/*
 * Keeps one voice per channel, stamped with the time Play was called, and answers IsPlaying by
 * comparing the clock with that stamp, so nothing has to be updated each frame. A finished voice
 * stays stored until its channel is stopped or played again.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/time/Time.h"

namespace eng {

bool SilentAudioBackend::Play(int channel, const std::string& path, float volume, bool loop) {
    auto it = m_durations.find(path);
    // Each path's length is read once; an unreadable file is remembered as 0 and, unless looped,
    // counts as finished at once.
    float duration = it != m_durations.end() ? it->second : (m_durations[path] = ClipDuration(path));
    // Written over the channel's last voice, whose path keeps its room.
    Voice& voice = m_voices[channel];
    voice.path = path;
    voice.start = Time::unscaledTime;
    voice.duration = duration;
    voice.volume = volume;
    voice.loop = loop;
    return true;
}

std::vector<AudioBackend::Loop> SilentAudioBackend::PlayingLoops() const {
    std::vector<Loop> loops;
    for (const auto& [channel, voice] : m_voices)
        if (voice.loop) loops.push_back({channel, voice.path, voice.volume});
    return loops;
}

void SilentAudioBackend::Stop(int channel) {
    m_voices.erase(channel);
}

bool SilentAudioBackend::IsPlaying(int channel) const {
    auto it = m_voices.find(channel);
    if (it == m_voices.end()) return false;
    const Voice& v = it->second;
    // Started at 10.0 with a length of 2.5, it plays at 12.4 and is over at 12.5.
    return v.loop || Time::unscaledTime - v.start < static_cast<double>(v.duration);
}

void SilentAudioBackend::SetVolume(int channel, float volume) {
    if (auto it = m_voices.find(channel); it != m_voices.end()) it->second.volume = volume;
}

}  // namespace eng
