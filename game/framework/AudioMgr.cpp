/*
 * Creates one music and four effect sources, each starting at its stored volume. Playing is
 * asynchronous: the play methods ask the resource manager for a clip and do the rest in its
 * callback, while the volume setters act on the sources and write the settings at once.
 */
#include "game/framework/AudioMgr.h"

#include <utility>

#include "engine/store/SettingsStore.h"
#include "game/data/Define.h"
#include "game/framework/ResMgr.h"

namespace {
constexpr const char* kBgmVolumeKey = "bgmVolume";
constexpr const char* kSfxVolumeKey = "sfxVolume";
constexpr float kDefaultVolume = 0.5f;
}  // namespace

eng::AudioSource* AudioMgr::EnsureChannel(eng::Ref<eng::AudioSource>& channel, float volume) {
    // An existing channel keeps its source and volume. Init can run twice on one instance, and
    // without this test the second run would add five more sources.
    if (!channel) {
        channel = GetNode()->AddComponent<eng::AudioSource>();
        channel->SetVolume(volume);
    }
    return channel.get();
}

void AudioMgr::Init() {
    MonoSingleton<AudioMgr>::Init();
    eng::SettingsStore& store = eng::SettingsStore::Current();
    float sfxVolume = store.GetFloat(kSfxVolumeKey, kDefaultVolume);
    float bgmVolume = store.GetFloat(kBgmVolumeKey, kDefaultVolume);
    EnsureChannel(bgm, bgmVolume);
    for (eng::Ref<eng::AudioSource>* c : {&sfx_A, &sfx_B, &sfx_C, &sfx_D})
        EnsureChannel(*c, sfxVolume);
}

void AudioMgr::PlayBgm() {
    eng::Ref<AudioMgr> self = this;
    ResMgr::Instance().GetAudioAsyc(Define::Audio_guanqia, [self](std::shared_ptr<eng::AudioClip> clip) {
        AudioMgr* mgr = self.get();
        // The clip may arrive after the manager or its music source is gone, so the callback holds
        // a Ref and tests it.
        if (!mgr || !mgr->bgm) return;
        mgr->bgm->clip = std::move(clip);
        mgr->bgm->loop = true;
        // Music that is playing still gets the clip and loop flag assigned; only the restart is
        // skipped.
        if (!mgr->bgm->IsPlaying()) mgr->bgm->Play();
    });
}

void AudioMgr::StopBgm() {
    if (bgm) bgm->Stop();
}

void AudioMgr::PlaySfx(const std::string& _name) {
    eng::Ref<AudioMgr> self = this;
    ResMgr::Instance().GetAudioAsyc(_name, [self](const std::shared_ptr<eng::AudioClip>& clip) {
        AudioMgr* mgr = self.get();
        if (!mgr) return;
        // The free channel is chosen when the clip arrives, not when it was asked for.
        for (eng::Ref<eng::AudioSource>* c : {&mgr->sfx_A, &mgr->sfx_B, &mgr->sfx_C, &mgr->sfx_D}) {
            eng::AudioSource* source = c->get();
            if (!source || source->IsPlaying()) continue;
            source->clip = clip;
            source->loop = false;
            source->Play();
            return;
        }
    });
}

void AudioMgr::SetBgmVolume(float f) {
    if (bgm) bgm->SetVolume(f);
    eng::SettingsStore::Current().SetFloat(kBgmVolumeKey, f);
}

void AudioMgr::SetSfxVolume(float f) {
    for (eng::Ref<eng::AudioSource>* c : {&sfx_A, &sfx_B, &sfx_C, &sfx_D})
        if (eng::AudioSource* source = c->get()) source->SetVolume(f);
    eng::SettingsStore::Current().SetFloat(kSfxVolumeKey, f);
}

// Reads 0 until the channel exists, not the stored setting.
float AudioMgr::BgmVolume() const {
    return bgm ? bgm->Volume() : 0.0f;
}

// The first channel speaks for all four, since Init and SetSfxVolume give them the same volume.
float AudioMgr::SfxVolume() const {
    return sfx_A ? sfx_A->Volume() : 0.0f;
}
