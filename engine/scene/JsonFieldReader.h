#pragma once
// Engine-internal: included only by the template and scene loader sources (it carries the JSON
// library, which stays out of the headers the game includes).
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FieldReader.h"

namespace eng {

class Node;

// Where a JSON object sits: its file and its JSON path ("children[0].components[1]", "" for the root).
struct FieldOrigin {
    std::string file;
    std::string path;
};

// State shared by the readers of one template build: the template root that node paths are
// resolved from, whether unknown fields are errors (the check at load) and the errors found.
struct TemplateBuild {
    Node* root = nullptr;
    bool strict = false;
    std::vector<std::string> errors;
    void Error(const std::string& where, std::string_view message);
};

// Reads a component's (or a node's) fields from a JSON object, checking each field's kind. Every
// mistake is recorded in the build as "file: JSON path: reason". In strict mode a field that
// nobody asked for is an error as well, so a misspelt field name is caught at load.
// Node paths are resolved at once: the build creates every node and component before any reads.
class JsonFieldReader final : public FieldReader {
public:
    using Origins = std::map<std::string, FieldOrigin, std::less<>>;

    // `fieldOrigins` (optional) overrides the origin of single fields; `owner` names the object in
    // the unknown-field message ("Image", "node").
    JsonFieldReader(const nlohmann::json& object, FieldOrigin origin, const Origins* fieldOrigins,
                    TemplateBuild& build, std::string owner);
    ~JsonFieldReader() override;  // NOLINT(bugprone-exception-escape): see the definition
    JsonFieldReader(const JsonFieldReader&) = delete;
    JsonFieldReader& operator=(const JsonFieldReader&) = delete;

    bool Has(std::string_view field) const override;
    bool Read(std::string_view field, bool& out) override;
    bool Read(std::string_view field, int& out) override;
    bool Read(std::string_view field, float& out) override;
    bool Read(std::string_view field, std::string& out) override;
    bool Read(std::string_view field, Vec2& out) override;
    bool Read(std::string_view field, Vec3& out) override;
    bool Read(std::string_view field, Color& out) override;
    bool Read(std::string_view field, std::vector<float>& out) override;
    bool Read(std::string_view field, std::vector<std::string>& out) override;
    std::unique_ptr<FieldReader> Object(std::string_view field) override;
    std::vector<std::unique_ptr<FieldReader>> Objects(std::string_view field) override;
    void NodePath(std::string_view field, std::function<void(Node*)> assign) override;
    void NodePaths(std::string_view field, std::function<void(const std::vector<Node*>&)> assign) override;
    void Fail(std::string_view field, std::string_view message) override;
    std::string Where(std::string_view field) const override;

    // For the node keys, which may take more than one kind ("scale": 2 or [2, 1]).
    bool IsNumber(std::string_view field) const;
    // Marks a field as handled elsewhere.
    void Skip(std::string_view field);
    // In strict mode, records every field nobody read (once; the destructor calls it too).
    void ReportUnread();

private:
    const nlohmann::json* Take(std::string_view field);
    FieldOrigin OriginOf(std::string_view field) const;
    Node* Resolve(const std::string& where, const std::string& path);

    const nlohmann::json& m_object;
    FieldOrigin m_origin;
    const Origins* m_fieldOrigins;
    TemplateBuild& m_build;
    std::string m_owner;
    mutable std::set<std::string, std::less<>> m_read;
    bool m_reported = false;
};

}  // namespace eng
