/*
 * Turns the fields of one JSON object into typed values, nested readers and node pointers. A read
 * goes through Take, which finds the field and marks it as read; a wrong kind goes through Fail
 * and Where to the shared TemplateBuild, which collects or logs it. At the end the marks are
 * compared with the object's keys to find fields nobody asked for. Nested readers share the same
 * build, so their errors land in one list. Node paths are looked up during the call, so the
 * build's root and its tree must exist before reading starts.
 */
#include "engine/scene/JsonFieldReader.h"

#include <climits>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

using nlohmann::json;

namespace {

// "children[0]" and "size" give "children[0].size"; when either part is empty the other stands
// alone, without a dot.
std::string Join(const std::string& path, std::string_view field) {
    if (path.empty()) return std::string(field);
    if (field.empty()) return path;
    return path + "." + std::string(field);
}

bool NumberArray(const json& v, size_t minSize, size_t maxSize) {
    if (!v.is_array() || v.size() < minSize || v.size() > maxSize) return false;
    for (const json& e : v)
        if (!e.is_number()) return false;
    return true;
}

}  // namespace

void TemplateBuild::Error(const std::string& where, std::string_view message) {
    std::string line = where + ": " + std::string(message);
    // Strict builds gather messages for the caller to inspect; otherwise the message is only
    // logged and reading goes on.
    if (strict)
        errors.push_back(std::move(line));
    else
        Log::Error(line);
}

// The object and the build are held by reference and the origins by pointer, so all three must
// outlive the reader: its destructor still uses them.
JsonFieldReader::JsonFieldReader(const json& object, FieldOrigin origin, const Origins* fieldOrigins,
                                 TemplateBuild& build, std::string owner)
    : m_object(object),
      m_origin(std::move(origin)),
      m_fieldOrigins(fieldOrigins),
      m_build(build),
      m_owner(std::move(owner)) {}

// Only a failed allocation could throw while reporting, and then ending the program is right.
JsonFieldReader::~JsonFieldReader() {  // NOLINT(bugprone-exception-escape)
    ReportUnread();
}

void JsonFieldReader::ReportUnread() {
    // The flag keeps the destructor from repeating the errors after an explicit call. Reads made
    // after that call no longer matter, so call it last.
    if (m_reported) return;
    m_reported = true;
    if (!m_build.strict || !m_object.is_object()) return;
    // Only this object's own keys are checked. A nested object counts as read once taken, and its
    // own reader checks the keys inside it.
    for (auto it = m_object.begin(); it != m_object.end(); ++it)
        if (!m_read.count(it.key())) Fail(it.key(), "unknown field of " + m_owner);
}

// A field listed in the origins map is reported at its own file and path; the rest fall back to
// the origin of the whole object.
FieldOrigin JsonFieldReader::OriginOf(std::string_view field) const {
    if (m_fieldOrigins) {
        auto it = m_fieldOrigins->find(field);
        if (it != m_fieldOrigins->end()) return it->second;
    }
    return m_origin;
}

std::string JsonFieldReader::Where(std::string_view field) const {
    FieldOrigin o = OriginOf(field);
    return o.file + ": " + Join(o.path, field);
}

void JsonFieldReader::Fail(std::string_view field, std::string_view message) {
    m_build.Error(Where(field), message);
}

// Asking for a field counts as reading it, so one that is only tested for presence is not reported
// as unknown. The set of read names is mutable for this.
bool JsonFieldReader::Has(std::string_view field) const {
    if (!m_object.is_object()) return false;
    auto it = m_object.find(field);
    if (it == m_object.end()) return false;
    m_read.emplace(field);
    return true;
}

void JsonFieldReader::Skip(std::string_view field) {
    m_read.emplace(field);
}

// Unlike Has, this leaves the field unmarked, so the caller still has to read or skip it.
bool JsonFieldReader::IsNumber(std::string_view field) const {
    if (!m_object.is_object()) return false;
    auto it = m_object.find(field);
    return it != m_object.end() && it->is_number();
}

// The mark is set before the caller checks the kind, so a field of the wrong kind yields one error
// and not a second one as unknown. The pointer refers into the JSON object; nothing is copied.
const json* JsonFieldReader::Take(std::string_view field) {
    if (!m_object.is_object()) return nullptr;
    auto it = m_object.find(field);
    if (it == m_object.end()) return nullptr;
    m_read.emplace(field);
    return &*it;
}

bool JsonFieldReader::Read(std::string_view field, bool& out) {
    const json* v = Take(field);
    if (!v) return false;
    if (!v->is_boolean()) {
        Fail(field, "expected true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool JsonFieldReader::Read(std::string_view field, int& out) {
    const json* v = Take(field);
    if (!v) return false;
    long long n = 0;
    // The limits passed are those of int, so the narrowing cast after Ok loses nothing. In the
    // other cases out keeps its value.
    switch (JsonText::ReadInteger(*v, INT_MIN, INT_MAX, true, n)) {
        case JsonText::Integer::Ok:
            out = static_cast<int>(n);
            return true;
        case JsonText::Integer::OutOfRange:
            Fail(field, v->dump() + " is " + JsonText::OutOfRange(INT_MIN, INT_MAX));
            return false;
        case JsonText::Integer::NotInteger:
            break;
    }
    Fail(field, "expected an integer");
    return false;
}

bool JsonFieldReader::Read(std::string_view field, float& out) {
    const json* v = Take(field);
    if (!v) return false;
    if (!v->is_number()) {
        Fail(field, "expected a number");
        return false;
    }
    out = v->get<float>();
    return true;
}

bool JsonFieldReader::Read(std::string_view field, std::string& out) {
    const json* v = Take(field);
    if (!v) return false;
    if (!v->is_string()) {
        Fail(field, "expected a string");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool JsonFieldReader::Read(std::string_view field, Vec2& out) {
    const json* v = Take(field);
    if (!v) return false;
    if (!NumberArray(*v, 2, 2)) {
        Fail(field, "expected an array of 2 numbers");
        return false;
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    return true;
}

bool JsonFieldReader::Read(std::string_view field, Vec3& out) {
    const json* v = Take(field);
    if (!v) return false;
    if (!NumberArray(*v, 2, 3)) {
        Fail(field, "expected an array of 2 or 3 numbers");
        return false;
    }
    out.x = (*v)[0].get<float>();
    out.y = (*v)[1].get<float>();
    // With two numbers z keeps what it had: reading [3, 4] into (1, 2, 5) gives (3, 4, 5).
    if (v->size() == 3) out.z = (*v)[2].get<float>();
    return true;
}

bool JsonFieldReader::Read(std::string_view field, Color& out) {
    const json* v = Take(field);
    if (!v) return false;
    if (!NumberArray(*v, 3, 4)) {
        Fail(field, "expected an array of 3 or 4 numbers");
        return false;
    }
    // Alpha starts at 1, so three components give an opaque colour. Filling a local array first
    // means a component out of range leaves out untouched.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v->size(); ++i) {
        c[i] = (*v)[i].get<float>();
        if (c[i] < 0 || c[i] > 1) {
            Fail(field, "colour components run from 0 to 1");
            return false;
        }
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

bool JsonFieldReader::Read(std::string_view field, std::vector<float>& out) {
    const json* v = Take(field);
    if (!v) return false;
    // The cast gives the largest size_t, so there is no upper limit on the length. An empty array
    // is accepted and empties out.
    if (!NumberArray(*v, 0, static_cast<size_t>(-1))) {
        Fail(field, "expected an array of numbers");
        return false;
    }
    out.clear();
    for (const json& e : *v)
        out.push_back(e.get<float>());
    return true;
}

bool JsonFieldReader::Read(std::string_view field, std::vector<std::string>& out) {
    const json* v = Take(field);
    if (!v) return false;
    bool ok = v->is_array();
    if (ok)
        for (const json& e : *v)
            ok = ok && e.is_string();
    if (!ok) {
        Fail(field, "expected an array of strings");
        return false;
    }
    out.clear();
    for (const json& e : *v)
        out.push_back(e.get<std::string>());
    return true;
}

std::unique_ptr<FieldReader> JsonFieldReader::Object(std::string_view field) {
    const json* v = Take(field);
    if (!v) return nullptr;
    if (!v->is_object()) {
        Fail(field, "expected an object");
        return nullptr;
    }
    // The nested reader gets the full path to this field and, as owner, the field's name, so a
    // stray key inside "padding" is reported as an unknown field of padding.
    FieldOrigin o = OriginOf(field);
    return std::make_unique<JsonFieldReader>(*v, FieldOrigin{o.file, Join(o.path, field)}, nullptr, m_build,
                                             std::string(field));
}

std::vector<std::unique_ptr<FieldReader>> JsonFieldReader::Objects(std::string_view field) {
    std::vector<std::unique_ptr<FieldReader>> out;
    const json* v = Take(field);
    if (!v) return out;
    bool ok = v->is_array();
    if (ok)
        for (const json& e : *v)
            ok = ok && e.is_object();
    if (!ok) {
        Fail(field, "expected an array of objects");
        return out;
    }
    FieldOrigin o = OriginOf(field);
    for (size_t i = 0; i < v->size(); ++i) {
        // Each element carries its index: the second entry of "items" under "children[0]" is
        // reported at "children[0].items[1]".
        std::string path = Join(o.path, field) + "[" + std::to_string(i) + "]";
        out.push_back(std::make_unique<JsonFieldReader>((*v)[i], FieldOrigin{o.file, path}, nullptr, m_build,
                                                        std::string(field)));
    }
    return out;
}

// A missing root is reported like a path that leads nowhere. An empty path gives the root, because
// Find returns its starting node.
Node* JsonFieldReader::Resolve(const std::string& where, const std::string& path) {
    Node* n = m_build.root ? m_build.root->Find(path) : nullptr;
    if (!n) m_build.Error(where, "no node \"" + path + "\" under the template root");
    return n;
}

void JsonFieldReader::NodePath(std::string_view field, std::function<void(Node*)> assign) {
    const json* v = Take(field);
    if (!v) return;
    if (!v->is_string()) {
        Fail(field, "expected a node path (a string)");
        return;
    }
    // The callback runs before this returns, and only for a node that was found, so a failed
    // lookup leaves the target as it was.
    if (Node* n = Resolve(Where(field), v->get<std::string>()))
        if (assign) assign(n);
}

void JsonFieldReader::NodePaths(std::string_view field,
                                std::function<void(const std::vector<Node*>&)> assign) {
    const json* v = Take(field);
    if (!v) return;
    bool ok = v->is_array();
    if (ok)
        for (const json& e : *v)
            ok = ok && e.is_string();
    if (!ok) {
        Fail(field, "expected an array of node paths");
        return;
    }
    // Lookup goes on after a miss so that each bad path gets its own error, but the callback runs
    // only if all were found. With the second of three missing, "[1]" is reported and nothing is
    // assigned; an empty array assigns an empty list.
    std::vector<Node*> nodes;
    bool all = true;
    for (size_t i = 0; i < v->size(); ++i) {
        Node* n = Resolve(Where(field) + "[" + std::to_string(i) + "]", (*v)[i].get<std::string>());
        all = all && n;
        nodes.push_back(n);
    }
    if (all && assign) assign(nodes);
}

}  // namespace eng
