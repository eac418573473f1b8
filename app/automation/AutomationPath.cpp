/*
 * Turns text paths into scene nodes and nodes back into text. Find splits a path into segments,
 * walks them down from the scene root and, if that leads nowhere, searches the tree for another
 * place to start. Of climbs the parents and counts same-named siblings with the same rule the
 * lookup uses, so both directions agree on what an index means. Nothing is kept between calls.
 */
#include "app/automation/AutomationPath.h"

#include <charconv>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

// The name is a view into the caller's path, so a segment must not outlive that text.
struct Segment {
    std::string_view name;
    int index = 0;
};

// "name" or "name[i]"; false for an empty name or a malformed index.
bool ParseSegment(std::string_view text, Segment& out) {
    out = {text, 0};
    if (!text.empty() && text.back() == ']') {
        // The last bracket pair is the index: "a[1][2]" gives the name "a[1]" and index 2.
        size_t open = text.rfind('[');
        if (open == std::string_view::npos) return false;
        std::string_view digits = text.substr(open + 1, text.size() - open - 2);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out.index);
        // The digits must be used up entirely, so "a[]", "a[1x]" and "a[-1]" are all refused.
        if (ec != std::errc() || end != digits.data() + digits.size() || out.index < 0) return false;
        out.name = text.substr(0, open);
    }
    return !out.name.empty();
}

bool Split(std::string_view path, std::vector<Segment>& out) {
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    if (path.empty()) return false;
    size_t start = 0;
    // An empty piece in the middle, as in "a//b", fails the whole path, while slashes at either
    // end were stripped above. After the last piece start is size + 1, which ends the loop.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        Segment s;
        if (!ParseSegment(path.substr(start, slash - start), s)) return false;
        out.push_back(s);
        start = slash + 1;
    }
    return true;
}

eng::Node* ChildNamed(const eng::Node* parent, const Segment& s) {
    int seen = 0;
    // seen advances on a name match alone, because && skips the increment for other names.
    for (const auto& child : parent->Children())
        if (child->Name() == s.name && seen++ == s.index) return child.get();
    return nullptr;
}

eng::Node* Walk(eng::Node* from, const std::vector<Segment>& segments, size_t first) {
    for (size_t i = first; from && i < segments.size(); ++i)
        from = ChildNamed(from, segments[i]);
    return from;
}

// Counts the earlier siblings of the same name. The node must have a parent; for children A, B, A
// the last one gets 1.
int SameNameIndex(const eng::Node* node) {
    int index = 0;
    for (const auto& sibling : node->Parent()->Children()) {
        if (sibling.get() == node) break;
        if (sibling->Name() == node->Name()) ++index;
    }
    return index;
}

// Depth first: the first node matching the first segment from which the rest leads somewhere.
eng::Node* Search(eng::Node* node, const std::vector<Segment>& segments) {
    for (const auto& child : node->Children()) {
        if (child->Name() == segments[0].name && SameNameIndex(child.get()) == segments[0].index)
            if (eng::Node* found = Walk(child.get(), segments, 1)) return found;
        // A match whose remaining segments fail does not end the search; its own subtree is tried
        // next, then its later siblings.
        if (eng::Node* found = Search(child.get(), segments)) return found;
    }
    return nullptr;
}

}  // namespace

eng::Node* AutomationPath::Find(const eng::Scene& scene, std::string_view path) {
    std::vector<Segment> segments;
    if (!Split(path, segments)) return nullptr;
    if (eng::Node* found = Walk(scene.Root(), segments, 0)) return found;
    return Search(scene.Root(), segments);
}

std::string AutomationPath::Of(const eng::Node* node) {
    std::vector<std::string> parts;
    // The loop stops before the node without a parent, so the root's name is left out and the root
    // itself gives an empty path.
    for (const eng::Node* n = node; n && n->Parent(); n = n->Parent()) {
        int index = SameNameIndex(n);
        parts.push_back(index ? n->Name() + "[" + std::to_string(index) + "]" : n->Name());
    }
    std::string path;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        path += (path.empty() ? "" : "/") + *it;
    return path;
}
