#pragma once
#include <string>
#include <string_view>

#include "engine/assets/AssetSystem.h"

namespace eng {

class Node;
class Scene;

// Builds the scene from its file "scenes/<name>.json", written in the node template format. The
// file's root becomes a node under the scene root, named as the file names it (the file's name
// when it gives none) and without "(Clone)"; every component wakes once the whole tree is read.
class SceneLoader {
public:
    // Null, with an error line in the log, when the file is missing or bad.
    static Node* Load(Scene& scene, std::string_view name,
                      const AssetSystem& assets = AssetSystem::Instance());
    // The same from text; on failure returns null and sets `error` ("file: path: reason").
    static Node* LoadText(Scene& scene, std::string_view jsonText, const std::string& file,
                          std::string& error, const AssetSystem* assets = nullptr);
};

}  // namespace eng
