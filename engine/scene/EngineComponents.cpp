/*
 * Puts the engine's built-in widgets, camera and animation classes into the shared component
 * registry, each under its own class name, so that a component can later be created from that name
 * alone.
 */
#include "engine/scene/EngineComponents.h"

#include "engine/anim/FrameAnimation.h"
#include "engine/anim/ParticleField.h"
#include "engine/anim/Skeleton.h"
#include "engine/input/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

void RegisterEngineComponents() {
    // The work happens on the first call only. Later calls return before touching the registry, so
    // a factory registered afterwards under one of these names is not overwritten.
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<RectTransform>("RectTransform");
    r.Register<Image>("Image");
    r.Register<Label>("Label");
    r.Register<Button>("Button");
    r.Register<Slider>("Slider");
    r.Register<Toggle>("Toggle");
    r.Register<ToggleGroup>("ToggleGroup");
    r.Register<InputField>("InputField");
    r.Register<ScrollView>("ScrollView");
    r.Register<CanvasGroup>("CanvasGroup");
    r.Register<Camera>("Camera");
    r.Register<FrameAnimation>("FrameAnimation");
    r.Register<Skeleton>("Skeleton");
    r.Register<ParticleField>("ParticleField");
}

}  // namespace eng
