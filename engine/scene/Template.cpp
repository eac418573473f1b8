/*
 * Turns JSON text into a checked NodeDesc tree and builds live nodes from it. Parse describes the
 * keys, expands templates named inside the tree, lays the result over its own base, reads the node
 * keys and finally makes a trial build. Each stage adds to one list of errors, and the next stage
 * runs only while that list is empty, so later code may rely on the shape checked earlier.
 * Instantiation then reuses the stored tree through the same BuildTree, with no file access or
 * merging.
 */
#include "engine/scene/Template.h"

#include <algorithm>
#include <filesystem>

#include "engine/base/JsonText.h"
#include "engine/base/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/NodeDesc.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace eng {

using nlohmann::json;

namespace {

// Keys that DescribeNode copies unread into props; "children", "components" and "base" are handled
// apart, and other keys are errors. A key added here must also be read in CheckNode.
constexpr std::string_view kNodeKeys[] = {"name", "active", "pos", "rot", "scale", "rect", "layer"};

// The root's path is empty, so "pos" on the root stays "pos", while on its first child it becomes
// "children[0].pos".
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Indexed(const std::string& path, std::string_view key, size_t i) {
    return Join(path, key) + "[" + std::to_string(i) + "]";
}

void AddError(std::vector<std::string>& errors, const std::string& file, const std::string& path,
              std::string_view message) {
    errors.push_back(file + ": " + (path.empty() ? std::string("(root)") : path) + ": " +
                     std::string(message));
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += (out.empty() ? "" : "\n") + l;
    return out;
}

// On true, `out` is an object, which DescribeNode needs because it asks each entry for its key.
bool ParseText(std::string_view text, const std::string& file, json& out, std::vector<std::string>& errors) {
    std::string fault;
    if (!JsonText::Parse(text, out, fault)) {
        AddError(errors, file, "", "not valid JSON: " + fault);
        return false;
    }
    if (!out.is_object()) {
        AddError(errors, file, "", "expected an object (the root node)");
        return false;
    }
    return true;
}

// Sorts a node object's keys into the description, checking the tree's shape.
void DescribeNode(const json& j, const std::string& file, const std::string& path, bool isRoot, NodeDesc& out,
                  std::vector<std::string>& errors) {
    // A malformed entry is reported and skipped rather than ending the walk, so one parse can
    // report several mistakes.
    out.origin = {file, path};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        if (key == "children") {
            if (!value.is_array()) {
                AddError(errors, file, Join(path, key), "expected an array of nodes");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                std::string childPath = Indexed(path, key, i);
                if (!value[i].is_object()) {
                    AddError(errors, file, childPath, "expected an object (a node)");
                    continue;
                }
                NodeDesc child;
                DescribeNode(value[i], file, childPath, false, child, errors);
                out.children.push_back(std::move(child));
            }
        } else if (key == "components") {
            if (!value.is_array()) {
                AddError(errors, file, Join(path, key), "expected an array of components");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                std::string compPath = Indexed(path, key, i);
                const json& c = value[i];
                if (!c.is_object()) {
                    AddError(errors, file, compPath, "expected an object (a component)");
                    continue;
                }
                auto type = c.find("type");
                if (type == c.end() || !type->is_string()) {
                    AddError(errors, file, Join(compPath, "type"), "expected the component's type name");
                    continue;
                }
                ComponentDesc d;
                d.type = type->get<std::string>();
                d.origin = {file, compPath};
                for (auto f = c.begin(); f != c.end(); ++f) {
                    if (f.key() == "type") continue;
                    // The type is kept out of the fields because it is not something the component
                    // reads. Each field must get an entry in fieldOrigins, since Merge looks it up
                    // with at(), which throws when the entry is absent.
                    d.fields[f.key()] = f.value();
                    d.fieldOrigins[f.key()] = d.origin;
                }
                out.components.push_back(std::move(d));
            }
        } else if (key == "base") {
            // For the root only the kind of value is checked here: Parse and LoadBase take the
            // root's base from the JSON itself, and do so only after this check has passed. A
            // nested node keeps its key for ExpandBases.
            if (!value.is_string())
                AddError(errors, file, Join(path, key), "expected a template key");
            else if (!isRoot)
                out.baseKey = value.get<std::string>();
        } else if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), key) != std::end(kNodeKeys)) {
            out.props[key] = value;
            out.propOrigins[key] = out.origin;
        } else {
            AddError(errors, file, Join(path, key), "unknown key of a node");
        }
    }
}

// Reads props because the typed name is not filled until CheckNode, after merging. Children
// without a name all count as "Node" and so can match each other.
std::string ChildName(const NodeDesc& d) {
    auto it = d.props.find("name");
    return it != d.props.end() && it->is_string() ? it->get<std::string>() : std::string("Node");
}

// Lays a variant over its base: node keys override, components are matched by type and their
// fields override, children are matched by name; what the base lacks is added after its own.
void Merge(NodeDesc& into, const NodeDesc& over) {
    // A rect is merged key by key, so a variant that changes another key keeps the base's "size";
    // other keys are replaced whole. For a key the base lacks, operator[] adds a null, which then
    // takes the plain assignment.
    for (auto it = over.props.begin(); it != over.props.end(); ++it) {
        json& mine = into.props[it.key()];
        if (it.key() == "rect" && mine.is_object() && it.value().is_object())
            mine.update(it.value());
        else
            mine = it.value();
        into.propOrigins[it.key()] = over.propOrigins.at(it.key());
    }
    // Each base component is matched at most once, so repeated types pair up in order. With A, B,
    // A in the base and three A in the variant, the first two go to indices 0 and 2 and the third
    // is appended. The flags must grow together with the components, and an appended one is marked
    // used so that a later one does not merge into it.
    std::vector<bool> used(into.components.size(), false);
    for (const ComponentDesc& oc : over.components) {
        size_t i = 0;
        while (i < into.components.size() && (used[i] || into.components[i].type != oc.type))
            ++i;
        if (i == into.components.size()) {
            into.components.push_back(oc);
            used.push_back(true);
            continue;
        }
        used[i] = true;
        ComponentDesc& mine = into.components[i];
        // Errors about the component as a whole now point to the variant, while inherited fields
        // keep the origin of the file that wrote them.
        mine.origin = oc.origin;
        for (auto f = oc.fields.begin(); f != oc.fields.end(); ++f) {
            mine.fields[f.key()] = f.value();
            mine.fieldOrigins[f.key()] = oc.fieldOrigins.at(f.key());
        }
    }
    std::vector<bool> usedChild(into.children.size(), false);
    for (const NodeDesc& child : over.children) {
        std::string name = ChildName(child);
        size_t i = 0;
        while (i < into.children.size() && (usedChild[i] || ChildName(into.children[i]) != name))
            ++i;
        if (i == into.children.size()) {
            into.children.push_back(child);
            usedChild.push_back(true);
            continue;
        }
        usedChild[i] = true;
        // Matching children are merged by the same rules at every depth.
        Merge(into.children[i], child);
    }
}

bool LoadBase(const std::string& key, const AssetSystem* assets, std::vector<std::string>& chain,
              const std::string& file, NodeDesc& out, std::vector<std::string>& errors,
              const std::string& where = "base");

// Replaces every node inside the tree that names a template by that template's tree with the
// node's own keys laid over it (a panel placed in the scene, an effect inside another effect).
void ExpandBases(NodeDesc& d, const AssetSystem* assets, std::vector<std::string>& chain,
                 const std::string& file, std::vector<std::string>& errors) {
    for (NodeDesc& child : d.children) {
        if (!child.baseKey.empty()) {
            NodeDesc merged;
            // Each child works on its own copy of the chain, because LoadBase appends to it. Two
            // siblings may therefore use the same template; only a template nested within itself
            // is a cycle.
            std::vector<std::string> childChain = chain;
            if (!LoadBase(child.baseKey, assets, childChain, file, merged, errors,
                          Join(child.origin.path, "base")))
                continue;
            bool named = child.props.contains("name");
            std::string key = child.baseKey;
            child.baseKey.clear();
            Merge(merged, child);
            // Without a name of its own the node is called by the template key. The merged tree
            // could otherwise carry the name of a deeper base, which a variant that gives no name
            // inherits.
            if (!named) merged.props["name"] = key;
            merged.refRoot = true;
            child = std::move(merged);
        }
        // Runs after the merge so that children added by the placing node are expanded too; those
        // from the template were already expanded by LoadBase.
        ExpandBases(child, assets, chain, file, errors);
    }
}

// The fully merged tree of the base template `key` (bases of bases included); `where` is the
// JSON path of the "base" key, for messages.
bool LoadBase(const std::string& key, const AssetSystem* assets, std::vector<std::string>& chain,
              const std::string& file, NodeDesc& out, std::vector<std::string>& errors,
              const std::string& where) {
    if (!assets) {
        AddError(errors, file, where, "no asset system to find the base template \"" + key + "\"");
        return false;
    }
    // The chain holds the templates being opened, starting with the parsed file's stem. If a has
    // base b and b has base a, the chain is a, b when a comes up again, and the message reads "a
    // -> b -> a".
    if (std::find(chain.begin(), chain.end(), key) != chain.end()) {
        std::string cycle;
        for (const std::string& k : chain)
            cycle += k + " -> ";
        AddError(errors, file, where, "the bases form a cycle (" + cycle + key + ")");
        return false;
    }
    std::string relative = "templates/" + key + ".json";
    std::optional<std::string> path = assets->Resolve(relative);
    std::string text, readError;
    if (!path) {
        AddError(errors, file, where, "no template \"" + key + "\" (no file " + relative + ")");
        return false;
    }
    if (!assets->ReadFile(*path, text, readError)) {
        AddError(errors, file, where, "the base template \"" + key + "\" cannot be read: " + readError);
        return false;
    }
    json j;
    if (!ParseText(text, relative, j, errors)) return false;
    // Compares counts instead of testing for empty, because ExpandBases goes on after a failed
    // sibling and the list may already hold its errors.
    size_t before = errors.size();
    NodeDesc own;
    DescribeNode(j, relative, "", true, own, errors);
    if (errors.size() != before) return false;
    // Added before the nested nodes are expanded, so that a node inside this template naming the
    // same template is caught as a cycle.
    chain.push_back(key);
    ExpandBases(own, assets, chain, relative, errors);
    if (errors.size() != before) return false;
    auto base = j.find("base");
    if (base == j.end()) {
        out = std::move(own);
        return true;
    }
    NodeDesc merged;
    // Passes this template's path as the file, so that a fault in its "base" key is reported
    // against the file that holds the key.
    if (!LoadBase(base->get<std::string>(), assets, chain, relative, merged, errors)) return false;
    Merge(merged, own);
    out = std::move(merged);
    return true;
}

// Reads the node keys of the whole tree into the description.
void CheckNode(NodeDesc& d, TemplateBuild& build) {
    // Fills the typed fields that CreateNodes uses, so it must run before the tree is built.
    JsonFieldReader r(d.props, d.origin, &d.propOrigins, build, "a node");
    r.Read("name", d.name);
    r.Read("active", d.active);
    r.Read("pos", d.pos);
    r.Read("rot", d.rot);
    // A single number scales x and y and leaves z at 1: 2 gives {2, 2, 1}.
    if (r.IsNumber("scale")) {
        float s = 1;
        r.Read("scale", s);
        d.scale = {s, s, 1};
    } else {
        r.Read("scale", d.scale);
    }
    d.hasLayer = r.Read("layer", d.layer);
    // Only the shape is checked here; the keys inside the rect are read by the RectTransform
    // during the trial build.
    if (r.Has("rect") && !d.props["rect"].is_object()) r.Fail("rect", "expected an object");
    r.ReportUnread();
    for (NodeDesc& child : d.children)
        CheckNode(child, build);
}

// Points into the description, which must stay alive and unmoved while BuildTree runs.
struct Built {
    const NodeDesc* desc;
    Node* node;
    Node* refRoot;  // where the node paths of its components start
};

void CreateNodes(const NodeDesc& d, Node* parent, Node* refRoot, std::vector<Built>& out) {
    Node* n = parent->CreateChild(d.name);
    // The top node starts its own paths, and so does each node that came from a nested template;
    // the rest inherit. In Root > Panel > Label with Panel from a template, paths in Panel and
    // Label start at Panel.
    if (!refRoot || d.refRoot) refRoot = n;
    n->SetLocalPosition(d.pos);
    n->SetLocalRotation(d.rot);
    n->SetLocalScale(d.scale);
    if (d.hasLayer) n->SetSortingLayer(d.layer);
    if (!d.active) n->SetActive(false);
    // A parent is recorded before its children, which is why BuildTree can take the first entry as
    // the root of the tree.
    out.push_back({&d, n, refRoot});
    for (const NodeDesc& child : d.children)
        CreateNodes(child, n, refRoot, out);
}

// Builds the tree under `parent` in three passes: every node, then every component, then every
// component's fields, so that any reference between them finds its target. The caller holds the
// scene's batch open so that nothing wakes before the whole tree is read.
Node* BuildTree(const NodeDesc& desc, Node* parent, TemplateBuild& build) {
    std::vector<Built> nodes;
    CreateNodes(desc, parent, nullptr, nodes);
    build.root = nodes.front().node;

    struct Pending {
        Component* component;
        const json* fields;
        FieldOrigin origin;
        // Null for a "rect" key, whose inner keys have no origins of their own; the path of the
        // rect as a whole stands in.
        const JsonFieldReader::Origins* origins;
        std::string owner;
        Node* refRoot;
    };
    std::vector<Pending> pending;
    const ComponentRegistry& registry = ComponentRegistry::Instance();
    for (const Built& b : nodes) {
        const NodeDesc& d = *b.desc;
        auto rectField = d.props.find("rect");
        bool wantsRect = rectField != d.props.end() ||
                         std::any_of(d.components.begin(), d.components.end(),
                                     [](const ComponentDesc& c) { return c.type == "RectTransform"; });
        // A "rect" key and a "RectTransform" entry share this one component. It is added before
        // the node's other components, and the key is read before the entry's fields.
        RectTransform* rect = wantsRect ? b.node->AddComponent<RectTransform>() : nullptr;
        if (rectField != d.props.end() && rectField->is_object()) {
            const FieldOrigin& o = d.propOrigins.at("rect");
            pending.push_back(
                {rect, &*rectField, {o.file, Join(o.path, "rect")}, nullptr, "rect", b.refRoot});
        }
        for (const ComponentDesc& cd : d.components) {
            Component* c = nullptr;
            if (cd.type == "RectTransform") {
                c = rect;
            } else if (std::unique_ptr<Component> made = registry.Create(cd.type)) {
                c = b.node->AttachComponent(std::move(made));
            } else {
                build.Error(cd.origin.file + ": " + Join(cd.origin.path, "type"),
                            "unknown component type \"" + cd.type + "\"");
                continue;
            }
            pending.push_back({c, &cd.fields, cd.origin, &cd.fieldOrigins, cd.type, b.refRoot});
        }
    }
    Node* treeRoot = build.root;
    for (const Pending& p : pending) {
        // Readers resolve node paths from build.root, so it is moved for each component to the
        // start of its subtree and put back to the tree's root after the loop.
        build.root = p.refRoot;
        JsonFieldReader r(*p.fields, p.origin, p.origins, build, p.owner);
        bool enabled = true;
        // Handled here for every component, so their own Read functions need not know this key.
        // ReportUnread has to come after Read, when the fields in use have been consumed.
        if (r.Read("enabled", enabled) && !enabled) p.component->SetEnabled(false);
        p.component->Read(r);
        r.ReportUnread();
    }
    build.root = treeRoot;
    return build.root;
}

Node* InstantiateAs(const NodeDesc& desc, Node* parent, const std::string& name) {
    // A given parent decides the scene, even if another scene is current; the current one serves
    // only when the parent is null.
    Scene* scene = parent ? parent->GetScene() : Scene::Current();
    if (!scene) {
        Log::Error("cannot instantiate \"" + name + "\": there is no scene");
        return nullptr;
    }
    if (!parent) parent = scene->Root();
    TemplateBuild build;
    scene->BeginBatch();
    Node* root = BuildTree(desc, parent, build);
    // Must precede EndBatch, so that components waking there already see the final name.
    root->SetName(name);
    scene->EndBatch(root);
    return root;
}

}  // namespace

// Defined here because destroying the unique_ptr needs the complete NodeDesc, which the header
// only declares.
Template::~Template() = default;

std::shared_ptr<Template> Template::Parse(std::string_view jsonText, const std::string& file,
                                          std::string& error, const AssetSystem* assets) {
    error.clear();
    std::vector<std::string> errors;
    json j;
    if (!ParseText(jsonText, file, j, errors)) {
        error = JoinLines(errors);
        return nullptr;
    }
    NodeDesc desc;
    DescribeNode(j, file, "", true, desc, errors);
    // "templates/enemy.json" gives "enemy", used both to start the cycle check and as the default
    // name of the root.
    const std::string stem = std::filesystem::path(file).stem().string();
    if (errors.empty()) {
        std::vector<std::string> chain{stem};
        ExpandBases(desc, assets, chain, file, errors);
    }
    auto base = j.find("base");
    if (errors.empty() && base != j.end()) {
        std::vector<std::string> chain{stem};
        NodeDesc merged;
        if (LoadBase(base->get<std::string>(), assets, chain, file, merged, errors)) {
            bool named = desc.props.contains("name");
            Merge(merged, desc);
            // A variant that gives no name must not take its base's name; erasing it lets the
            // file's stem fill in below.
            if (!named) merged.props.erase("name");
            desc = std::move(merged);
            desc.origin = {file, ""};
        }
    }
    if (errors.empty()) {
        if (!desc.props.contains("name")) desc.props["name"] = stem;
        TemplateBuild build;
        build.strict = true;
        CheckNode(desc, build);
        if (build.errors.empty()) {
            // A trial build in a scene of its own reads every field and resolves every path;
            // nothing in it wakes, and it is gone when the check ends. So a component's
            // constructor and Read only store what they read: anything a component announces to
            // the rest of the game belongs in Awake or later.
            Scene trial;
            // This batch is never ended, so the sync that would wake the components does not
            // happen. The trial scene is current only within this block, and its destructor
            // restores the previous one.
            trial.BeginBatch();
            Node* root = BuildTree(desc, trial.Root(), build);
            // Measured while the trial nodes still exist; without a RectTransform on the root the
            // size stays zero.
            if (auto* rect = root->GetComponent<RectTransform>()) desc.rootSize = rect->Size();
        }
        errors = std::move(build.errors);
    }
    if (!errors.empty()) {
        error = JoinLines(errors);
        return nullptr;
    }
    // The constructor is private, so make_shared could not call it.
    std::shared_ptr<Template> t(new Template());
    t->m_file = file;
    t->m_root = std::make_unique<NodeDesc>(std::move(desc));
    return t;
}

const std::string& Template::Name() const {
    return m_root->name;
}

Vec2 Template::RootSize() const {
    return m_root->rootSize;
}

Node* Template::Instantiate(Node* parent) const {
    return InstantiateAs(*m_root, parent, m_root->name + "(Clone)");
}

Node* Template::InstantiateNamed(Node* parent) const {
    return InstantiateAs(*m_root, parent, m_root->name);
}

std::shared_ptr<Template> AssetTraits<Template>::Load(const AssetSystem& assets, std::string_view key,
                                                      std::string& error) {
    std::string name(key);
    // The key becomes a file name directly under "templates/", so an empty key, a separator or
    // ".." is refused: "panel" is accepted, "ui/panel" is not.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
        name.find("..") != std::string::npos) {
        error = "\"" + name + "\" is not a template key";
        return nullptr;
    }
    std::string relative = "templates/" + name + ".json";
    std::optional<std::string> path = assets.Resolve(relative);
    std::string text;
    if (!path) {
        error = relative + ": no such file";
        return nullptr;
    }
    if (!assets.ReadFile(*path, text, error)) {
        error = relative + ": " + error;
        return nullptr;
    }
    std::shared_ptr<Template> t = Template::Parse(text, relative, error, &assets);
    // A file that gives no name passes, since Parse fills in the stem, which equals the key. Only
    // a different name written in the file fails.
    if (t && t->Name() != name) {
        error = relative + ": name: a template's root is named after its key, \"" + name + "\"";
        return nullptr;
    }
    return t;
}

}  // namespace eng
