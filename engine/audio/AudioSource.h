#pragma once
#include <memory>

#include "engine/assets/AssetSystem.h"
#include "engine/scene/Component.h"

namespace eng {

// One sound channel on a node: a clip, a volume from 0 to 1, a loop flag, play, stop and
// whether it is playing.
class AudioSource : public Component {
public:
    ENG_COMPONENT(AudioSource)
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;

    float Volume() const { return m_volume; }
    void SetVolume(float v);
    void Play();
    void Stop();
    bool IsPlaying() const;
    int Channel() const { return m_channel; }

    void Describe(PropertyWriter& w) const override;

private:
    int m_channel;
    float m_volume = 1;
};

}  // namespace eng
