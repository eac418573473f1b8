#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetSystem.h"
#include "engine/base/Math.h"

namespace eng {

class Node;
struct NodeDesc;

// A node template: a JSON node tree {"name", "active", "pos", "rot", "scale", "rect", "layer",
// "components": [{"type": ..., fields}], "children": [...]} parsed and checked once, instantiated
// many times. A template may name a "base" template and override fields of it. Parsing checks
// every component type against the registry and reads every field once, so a bad file fails at
// load with its file and JSON path, never at instantiation.
class Template {
public:
    ~Template();
    // Parses and checks a template; on failure returns null and sets `error` ("file: path: reason").
    // `assets` resolves "base" templates (may be null when the text names no base).
    static std::shared_ptr<Template> Parse(std::string_view jsonText, const std::string& file,
                                           std::string& error, const AssetSystem* assets = nullptr);

    const std::string& Name() const;
    const std::string& File() const { return m_file; }
    // The root rectangle's size ("rect": {"size": [w, h]}), zero when it has none.
    Vec2 RootSize() const;

    // A new instance under `parent`, its root named "<name>(Clone)"; references between its
    // components are resolved before any of them wakes.
    Node* Instantiate(Node* parent) const;
    // The same without the "(Clone)" suffix (the scene file).
    Node* InstantiateNamed(Node* parent) const;

private:
    Template() = default;
    std::string m_file;
    std::unique_ptr<NodeDesc> m_root;
};

template <>
struct AssetTraits<Template> {
    static constexpr const char* kKind = "node template";
    static std::shared_ptr<Template> Load(const AssetSystem& assets, std::string_view key,
                                          std::string& error);
};

}  // namespace eng
