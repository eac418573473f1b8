#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace eng {

class Node;

// Reads a component's fields from a template or the scene file. A field that is present with the
// wrong kind is a content error: the reader records it with the file and the JSON path, and the
// load fails as a whole. An absent field leaves the value as it is.
class FieldReader {
public:
    virtual ~FieldReader() = default;

    virtual bool Has(std::string_view field) const = 0;
    virtual bool Read(std::string_view field, bool& out) = 0;
    virtual bool Read(std::string_view field, int& out) = 0;
    virtual bool Read(std::string_view field, float& out) = 0;
    virtual bool Read(std::string_view field, std::string& out) = 0;
    virtual bool Read(std::string_view field, Vec2& out) = 0;   // [x, y]
    virtual bool Read(std::string_view field, Vec3& out) = 0;   // [x, y] or [x, y, z]
    virtual bool Read(std::string_view field, Color& out) = 0;  // [r, g, b] or [r, g, b, a], 0 to 1
    virtual bool Read(std::string_view field, std::vector<float>& out) = 0;
    virtual bool Read(std::string_view field, std::vector<std::string>& out) = 0;

    // A nested object, or nullptr when absent (or not an object, which is an error).
    virtual std::unique_ptr<FieldReader> Object(std::string_view field) = 0;
    // An array of objects (empty when absent).
    virtual std::vector<std::unique_ptr<FieldReader>> Objects(std::string_view field) = 0;

    // A reference to another node, by path relative to the template root ("" is the root itself),
    // resolved once the whole tree exists. A path that finds no node is a content error.
    virtual void NodePath(std::string_view field, std::function<void(Node*)> assign) = 0;
    // An array of such paths.
    virtual void NodePaths(std::string_view field, std::function<void(const std::vector<Node*>&)> assign) = 0;

    // Records a content error at this field.
    virtual void Fail(std::string_view field, std::string_view message) = 0;
    // "file: path.to.field", for messages.
    virtual std::string Where(std::string_view field) const = 0;

    // Reads a number a rule uses (a speed, a size, a time, a count) and checks it against [lo, hi]:
    // a value outside, or not a number at all, is a content error at the field ("runs from 0 to
    // 60"). Answers whether the field was present. A Vec2 is checked component by component.
    bool ReadWithin(std::string_view field, float& out, float lo, float hi) {
        if (!Read(field, out)) return false;
        if (!(out >= lo && out <= hi))
            Fail(field, "runs from " + FormatGeneral(lo) + " to " + FormatGeneral(hi));
        return true;
    }
    bool ReadWithin(std::string_view field, int& out, int lo, int hi) {
        if (!Read(field, out)) return false;
        if (out < lo || out > hi) Fail(field, "runs from " + FormatGeneral(lo) + " to " + FormatGeneral(hi));
        return true;
    }
    bool ReadWithin(std::string_view field, Vec2& out, float lo, float hi) {
        if (!Read(field, out)) return false;
        if (!(out.x >= lo && out.x <= hi && out.y >= lo && out.y <= hi))
            Fail(field, "each of x and y runs from " + FormatGeneral(lo) + " to " + FormatGeneral(hi));
        return true;
    }

    void NodeRefField(std::string_view field, NodeRef& out) {
        NodePath(field, [&out](Node* n) { out = n; });
    }
    // A reference to a component of type T on the node at the path.
    template <class T>
    void ComponentRef(std::string_view field, Ref<T>& out);
    template <class T>
    void ComponentRefs(std::string_view field, std::vector<Ref<T>>& out);
};

}  // namespace eng

#include "engine/scene/Node.h"

namespace eng {

template <class T>
void FieldReader::ComponentRef(std::string_view field, Ref<T>& out) {
    std::string name(field);
    NodePath(field, [this, &out, name](Node* n) {
        T* c = n ? n->GetComponent<T>() : nullptr;
        if (n && !c) Fail(name, "the node has no component of the referenced type");
        out = c;
    });
}

template <class T>
void FieldReader::ComponentRefs(std::string_view field, std::vector<Ref<T>>& out) {
    std::string name(field);
    NodePaths(field, [this, &out, name](const std::vector<Node*>& nodes) {
        out.clear();
        for (Node* n : nodes) {
            T* c = n ? n->GetComponent<T>() : nullptr;
            if (n && !c) Fail(name, "the node has no component of the referenced type");
            out.push_back(c);
        }
    });
}

}  // namespace eng
