/*
 * Adds the camera component to the shared registry under the name "Camera".
 */
#include "engine/input/InputComponents.h"

#include "engine/input/Camera.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterInputComponents() {
    ComponentRegistry::Instance().Register<Camera>("Camera");
}

}  // namespace eng
