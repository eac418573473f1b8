/*
 * Runs the three component registrations on the first call only; a static flag turns later calls
 * into no-ops.
 */
#include "engine/host/EngineComponents.h"

#include "engine/anim/AnimComponents.h"
#include "engine/input/InputComponents.h"
#include "engine/ui/UiComponents.h"

namespace eng {

void RegisterEngineComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterUiComponents();
    RegisterInputComponents();
    RegisterAnimComponents();
}

}  // namespace eng
