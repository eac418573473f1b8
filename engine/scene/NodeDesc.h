#pragma once
// Engine-internal: included only by the template and scene loader sources (it carries the JSON
// library, which stays out of the headers the game includes).
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/JsonFieldReader.h"

namespace eng {

// One component of a parsed template: its type name and its fields, with the place in the files
// each field was written (a variant's fields override its base's, and errors name the right file).
struct ComponentDesc {
    std::string type;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();
    FieldOrigin origin;
    JsonFieldReader::Origins fieldOrigins;
};

// One node of a parsed and checked template tree.
struct NodeDesc {
    // The node's own keys (name, active, pos, rot, scale, rect, layer) as written, and where.
    nlohmann::json props = nlohmann::json::object();
    FieldOrigin origin;
    JsonFieldReader::Origins propOrigins;
    std::vector<ComponentDesc> components;
    std::vector<NodeDesc> children;

    // Read from `props` by the check.
    std::string name = "Node";
    bool active = true;
    Vec3 pos{0, 0, 0};
    float rot = 0;
    Vec3 scale{1, 1, 1};
    bool hasLayer = false;
    int layer = 0;
    // A node that names a template ("base") inside a tree: the template's tree is laid under its
    // own keys, and the node paths of the components in that subtree start from this node.
    std::string baseKey;
    bool refRoot = false;
    // Root only: the root rectangle's size.
    Vec2 rootSize{0, 0};
};

}  // namespace eng
