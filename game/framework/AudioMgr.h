#pragma once
#include <string>

#include "engine/audio/AudioSource.h"
#include "game/framework/MonoSingleton.h"

// Plays the background music and the short sound effects: one music channel and four effect
// channels on its own node, so up to four effects sound at once. The two volumes persist in the
// settings store under "bgmVolume" and "sfxVolume" (0.5 when absent).
class AudioMgr : public MonoSingleton<AudioMgr> {
public:
    ENG_COMPONENT(AudioMgr)

    eng::Ref<eng::AudioSource> bgm;
    eng::Ref<eng::AudioSource> sfx_A, sfx_B, sfx_C, sfx_D;

    void Init() override;
    // Starts the music "guanqia"; music already playing is not restarted.
    void PlayBgm();
    void StopBgm();
    // Plays the effect clip `_name` on the first free effect channel once the clip is there;
    // with all four busy the effect is dropped.
    void PlaySfx(const std::string& _name);
    void SetBgmVolume(float f);
    void SetSfxVolume(float f);
    float BgmVolume() const;
    float SfxVolume() const;

private:
    eng::AudioSource* EnsureChannel(eng::Ref<eng::AudioSource>& channel, float volume);
};
