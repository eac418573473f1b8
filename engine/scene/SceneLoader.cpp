/*
 * Turns a scene name into a file path, reads the text and hands it to the template parser, then
 * builds the parsed tree once under the scene's root.
 */
#include "engine/scene/SceneLoader.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace eng {

Node* SceneLoader::LoadText(Scene& scene, std::string_view jsonText, const std::string& file,
                            std::string& error, const AssetSystem* assets) {
    std::shared_ptr<Template> t = Template::Parse(jsonText, file, error, assets);
    if (!t) return nullptr;
    return t->InstantiateNamed(scene.Root());
}

Node* SceneLoader::Load(Scene& scene, std::string_view name, const AssetSystem& assets) {
    std::string relative = "scenes/" + std::string(name) + ".json";
    std::string error;
    std::string text;
    std::optional<std::string> path = assets.Resolve(relative);
    Node* root = nullptr;
    if (!path)
        error = relative + ": no such file";
    else if (!assets.ReadFile(*path, text, error))
        error = relative + ": " + error;
    else
        root = LoadText(scene, text, relative, error, &assets);
    // All three failures end here with a null root. Errors from LoadText already begin with the
    // file, so only the lookup and read errors get that prefix above.
    if (!root) Log::Error("cannot load scene \"" + std::string(name) + "\": " + error);
    return root;
}

}  // namespace eng
