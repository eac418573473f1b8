/*
 * Binds the engine's UI component classes to the string names by which scene and template data
 * refer to them, in a single pass over the shared component registry.
 */
#include "engine/ui/UiComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextScaleLayout.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace eng {

void RegisterUiComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    // The string is the lookup key, not the C++ type, so renaming a class leaves existing data
    // valid only while its string stays unchanged.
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
    r.Register<ScreenAnchor>("ScreenAnchor");
    r.Register<TextScaleLayout>("TextScaleLayout");
}

}  // namespace eng
