// The scene file: any text builds a scene or gives an error naming the file, never a crash.
#include <cstdlib>

#include "FuzzInput.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Scene scene;
    std::string error;
    eng::Node* root = eng::SceneLoader::LoadText(scene, FuzzText(data, size), "scenes/game.json", error);
    if (!root && error.empty()) std::abort();
    return 0;
}
