// Node templates: any text is a template or an error naming the file, never a crash nor a hang. A
// template that loads is built once more, as the game would build it, and runs one frame.
#include <cstdlib>

#include "FuzzInput.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/time/Time.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::shared_ptr<eng::Template> t =
        eng::Template::Parse(FuzzText(data, size), "templates/Fuzz.json", error);
    if (!t) {
        if (error.empty()) std::abort();
        return 0;
    }
    eng::Scene scene;
    t->Instantiate(scene.Root());
    eng::Time::dt = 1.0f / 60;
    scene.Update();
    return 0;
}
