#pragma once
#include <nlohmann/json_fwd.hpp>

namespace eng {
class Node;
class PointerInput;
}  // namespace eng

// The node tree as the automation's `tree` command answers it: every node with its name, path,
// active flags, local and world position, canvas centre, size, sibling index, each component's
// visible state, and its children.
class AutomationTree {
public:
    AutomationTree() = delete;

    static nlohmann::json Describe(const eng::Node& node, const eng::PointerInput& input);
};
