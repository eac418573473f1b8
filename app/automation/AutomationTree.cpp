/*
 * Builds a JSON description of a node and everything below it. Describe works out the path of the
 * starting node, then Node writes that node's fields, lists its components and calls itself for
 * the children, so the answer nests just as the scene does.
 */
#include "app/automation/AutomationTree.h"

#include <string>

#include <nlohmann/json.hpp>

#include "app/automation/AutomationJson.h"
#include "app/automation/AutomationPath.h"
#include "engine/input/PointerInput.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

using nlohmann::json;

namespace {

json Components(const eng::Node& node) {
    json list = json::array();
    for (const auto& c : node.Components()) {
        json entry = json::object();
        entry["type"] = std::string(c->TypeName());
        entry["enabled"] = c->Enabled();
        // The writer is bound to this entry, so what the component describes lands beside its type
        // and enabled flag. The entry must not be moved into the list before Describe has run.
        AutomationJson::Writer writer(entry);
        c->Describe(writer);
        list.push_back(std::move(entry));
    }
    return list;
}

json Node(const eng::Node& node, const eng::PointerInput& input, const std::string& path) {
    json out = json::object();
    out["name"] = node.Name();
    out["path"] = path;
    out["activeSelf"] = node.ActiveSelf();
    out["activeInHierarchy"] = node.ActiveInHierarchy();
    out["localPosition"] = AutomationJson::Of(node.LocalPosition());
    out["position"] = AutomationJson::Of(node.Position());
    out["canvas"] = AutomationJson::CanvasPoint(input.CanvasCenterOf(&node));
    if (const eng::RectTransform* rect = node.GetComponent<eng::RectTransform>())
        out["size"] = AutomationJson::Of(rect->Size());
    else
        out["size"] = nullptr;
    // A node without a parent has no siblings to be counted among, so it gets 0.
    out["siblingIndex"] = node.Parent() ? node.SiblingIndex() : 0;
    // Absent unless the node sets a sorting layer itself.
    if (node.HasSortingLayer()) out["sortingLayer"] = node.SortingLayer();
    out["components"] = Components(node);
    json children = json::array();
    for (const auto& child : node.Children()) {
        // Asked of AutomationPath and not joined from the parent's path, because same-named
        // siblings need their index.
        std::string childPath = AutomationPath::Of(child.get());
        children.push_back(Node(*child, input, childPath));
    }
    out["children"] = std::move(children);
    return out;
}

}  // namespace

json AutomationTree::Describe(const eng::Node& node, const eng::PointerInput& input) {
    return Node(node, input, AutomationPath::Of(&node));
}
