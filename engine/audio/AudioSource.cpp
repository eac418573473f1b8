/*
 * Forwards a node's sound controls to whichever backend is current at the moment of the call,
 * under a channel number taken at construction and stopped at destruction. The clip, volume and
 * loop flag live here and reach the backend together when Play runs.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/PropertyWriter.h"

namespace eng {

AudioSource::AudioSource() : m_channel(AudioBackend::AllocateChannel()) {}

AudioSource::~AudioSource() {
    AudioBackend::Current().Stop(m_channel);
}

void AudioSource::SetVolume(float v) {
    // Kept even while nothing plays, so the next Play starts at this volume.
    m_volume = std::clamp(v, 0.0f, 1.0f);
    AudioBackend::Current().SetVolume(m_channel, m_volume);
}

void AudioSource::Play() {
    if (!clip) return;
    if (!AudioBackend::Current().Play(m_channel, clip->path, m_volume, loop))
        Log::Warning("cannot play sound \"" + clip->key + "\" (" + clip->path + ")");
}

void AudioSource::Stop() {
    AudioBackend::Current().Stop(m_channel);
}

bool AudioSource::IsPlaying() const {
    return AudioBackend::Current().IsPlaying(m_channel);
}

void AudioSource::Describe(PropertyWriter& w) const {
    w.Set("clip", clip ? clip->key : std::string());
    w.Set("volume", m_volume);
    w.Set("loop", loop);
    w.Set("playing", IsPlaying());
}

}  // namespace eng
