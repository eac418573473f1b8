/*
 * Shows the audio manager's volumes on the sliders, then passes each movement back to it.
 */
#include "game/ui/VolumeSliders.h"

#include "game/framework/AudioMgr.h"
#include "game/framework/Rebind.h"

void BindVolumeSliders(const eng::Ref<eng::Slider>& music, const eng::Ref<eng::Slider>& sfx) {
    if (AudioMgr* audio = AudioMgr::Instance()) {
        // Set without notifying, as a handler bound by an earlier call would write the value back.
        if (music) music->SetValueWithoutNotify(audio->BgmVolume());
        if (sfx) sfx->SetValueWithoutNotify(audio->SfxVolume());
    }
    Rebind(music, [](float value) {
        if (AudioMgr* a = AudioMgr::Instance()) a->SetBgmVolume(value);
    });
    Rebind(sfx, [](float value) {
        if (AudioMgr* a = AudioMgr::Instance()) a->SetSfxVolume(value);
    });
}
