#include "engine/audio/SilentAudioBackend.h"

#include "engine/time/Time.h"

namespace eng {

bool SilentAudioBackend::Play(int channel, const std::string& path, float, bool loop) {
    auto it = m_durations.find(path);
    float duration = it != m_durations.end() ? it->second : (m_durations[path] = ClipDuration(path));
    m_voices[channel] = Voice{Time::unscaledTime, duration, loop};
    return true;
}

void SilentAudioBackend::Stop(int channel) {
    m_voices.erase(channel);
}

bool SilentAudioBackend::IsPlaying(int channel) const {
    auto it = m_voices.find(channel);
    if (it == m_voices.end()) return false;
    const Voice& v = it->second;
    return v.loop || Time::unscaledTime - v.start < static_cast<double>(v.duration);
}

void SilentAudioBackend::SetVolume(int, float) {}

}  // namespace eng
