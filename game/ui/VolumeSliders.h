#pragma once
#include "engine/ui/Slider.h"

// The music and sound-effect sliders of the settings and pause panels: they show the current
// volumes, and every movement is applied and stored at once (there is no cancel).
void BindVolumeSliders(const eng::Ref<eng::Slider>& music, const eng::Ref<eng::Slider>& sfx);
