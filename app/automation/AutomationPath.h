#pragma once
#include <string>
#include <string_view>

namespace eng {
class Node;
class Scene;
}  // namespace eng

// Node paths as tests write them: names joined by "/", from the scene root
// ("Canvas/panelRoot/MainPanel/startGame") or from the first node anywhere in the scene with the
// first name ("panelRoot/MainPanel/startGame"). Among siblings of one name, "name[2]" is the
// third; a plain name is the first. Of() writes the path that finds the node again.
class AutomationPath {
public:
    AutomationPath() = delete;

    // The node, or null when none is there.
    static eng::Node* Find(const eng::Scene& scene, std::string_view path);
    // From the scene root, with an index where an earlier sibling has the same name.
    static std::string Of(const eng::Node* node);
};
