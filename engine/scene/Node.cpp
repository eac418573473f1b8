/*
 * Keeps the scene tree and the transforms and active state that follow from it. Each parent owns
 * its children through its child list, while m_parent is a plain back pointer that must change
 * along with that list. World values are computed on request by walking up the parents, so nothing
 * cached needs refreshing after a move. SetActive, AttachComponent and SetParent finish by syncing
 * component hooks, except while the scene is in a batch, and Destroy only hands a request to the
 * scene.
 */
#include "engine/scene/Node.h"

#include <algorithm>

#include "engine/scene/Scene.h"

namespace eng {

Node::Node(Scene* scene, std::string name) : m_scene(scene), m_name(std::move(name)) {}

Node::~Node() {
    // Children first, then this node's components.
    while (!m_children.empty())
        m_children.pop_back();
    while (!m_components.empty())
        m_components.pop_back();
}

std::string Node::Path() const {
    // The root gives an empty path, so its direct children start without a slash and the root's
    // name never appears.
    if (!m_parent) return "";
    std::string parentPath = m_parent->Path();
    return parentPath.empty() ? m_name : parentPath + "/" + m_name;
}

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

Node* Node::CreateChild(std::string name) {
    return m_scene->CreateNode(std::move(name), this);
}

int Node::SiblingIndex() const {
    if (!m_parent) return 0;
    const auto& siblings = m_parent->m_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    int current = SiblingIndex();
    // The index is clamped, and it counts positions after the node has been taken out: in A, B, C,
    // D, moving A to 2 gives B, C, A, D.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (index == current) return;
    std::unique_ptr<Node> self = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(m_parent->ChildCount() - 1);
}

Node* Node::FindChild(std::string_view name) const {
    for (const auto& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "a//b" and "/a/b" find the same node as "a/b". With several
        // children of one name, only the first is followed, with no backtracking.
        if (!part.empty()) current = current->FindChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(current);
}

Node* Node::FindInDescendants(std::string_view name) {
    if (m_name == name) return this;
    for (const auto& c : m_children)
        if (Node* found = c->FindInDescendants(name)) return found;
    return nullptr;
}

bool Node::IsAncestorOf(const Node* other) const {
    for (const Node* n = other ? other->m_parent : nullptr; n; n = n->m_parent)
        if (n == this) return true;
    return false;
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (!n->m_activeSelf) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    if (!m_scene->InBatch()) SyncSubtree();
}

void Node::SyncSubtree() {
    // Hooks may change the tree, so collect first and check each handle before use. The lists are
    // the scene's; a hook's own sync appends after this one's entries and removes its own.
    Scene& scene = *m_scene;
    std::vector<NodeRef>& nodes = scene.m_syncNodes;
    std::vector<Ref<Component>>& comps = scene.m_syncComponents;
    const size_t nodesFrom = nodes.size();
    std::vector<Node*>& stack = scene.m_syncStack;  // empty: no hook runs while it is in use
    stack.push_back(this);
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        nodes.emplace_back(n);
        // Children are pushed in reverse so that the first one is popped first, which lists
        // parents before children and siblings in order.
        for (auto it = n->m_children.rbegin(); it != n->m_children.rend(); ++it)
            stack.push_back(it->get());
    }
    const size_t nodesTo = nodes.size();
    // Entries are reached by index because a hook's nested sync may grow the shared list and move
    // its storage. The end is fixed beforehand, so this loop never visits nodes appended by
    // others.
    for (size_t i = nodesFrom; i < nodesTo; ++i) {
        Node* n = nodes[i].get();
        if (!n) continue;
        const size_t compsFrom = comps.size();
        for (const auto& c : n->m_components)
            comps.emplace_back(c.get());
        const size_t compsTo = comps.size();
        for (size_t k = compsFrom; k < compsTo; ++k)
            if (Component* comp = comps[k].get()) comp->Sync();
        // Cutting back to the starting size leaves the entries of an outer sync in place.
        comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(compsFrom), comps.end());
    }
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(nodesFrom), nodes.end());
}

Affine Node::WorldMatrix() const {
    Affine m = LocalMatrix();
    // Each ancestor's matrix is multiplied on the left, so a point goes through this node's own
    // transform first and the root's last.
    for (const Node* p = m_parent; p; p = p->m_parent)
        m = p->LocalMatrix() * m;
    return m;
}

Vec3 Node::Position() const {
    if (!m_parent) return m_position;
    return m_parent->WorldMatrix().Apply(m_position);
}

void Node::SetPosition(Vec3 world) {
    m_position = m_parent ? m_parent->WorldMatrix().Inverse().Apply(world) : world;
}

// Adds up the angles alone, so a mirroring (negative) scale on an ancestor has no effect on the
// result. The sum is not wrapped to 0 to 360.
float Node::Rotation() const {
    float r = m_rotation;
    for (const Node* p = m_parent; p; p = p->m_parent)
        r += p->m_rotation;
    return r;
}

void Node::SetRotation(float worldDegrees) {
    float parent = m_parent ? m_parent->Rotation() : 0.0f;
    m_rotation = worldDegrees - parent;
}

Vec3 Node::Up() const {
    float r = Rotation() * kDegToRad;
    return {-DetMath::Sin(r), DetMath::Cos(r), 0};
}

void Node::Translate(Vec3 delta) {
    float r = Rotation() * kDegToRad, c = DetMath::Cos(r), s = DetMath::Sin(r);
    // Turns the delta from the node's axes to world axes: at 90 degrees, (1, 0) becomes (0, 1).
    TranslateWorld({c * delta.x - s * delta.y, s * delta.x + c * delta.y, delta.z});
}

void Node::TranslateWorld(Vec3 delta) {
    SetPosition(Position() + delta);
}

int Node::EffectiveSortingLayer() const {
    for (const Node* n = this; n; n = n->m_parent)
        if (n->m_hasSortingLayer) return n->m_sortingLayer;
    return 0;
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The back pointer is set before the sync, so hooks run from there can already reach their
    // node.
    raw->m_node = this;
    m_components.push_back(std::move(component));
    if (!m_scene->InBatch()) raw->Sync();
    return raw;
}

void Node::Destroy() {
    // The root has no parent and so cannot be destroyed this way; a repeated call files no second
    // request.
    if (m_destroyRequested || !m_parent) return;
    m_destroyRequested = true;
    m_scene->RequestDestroy(this);
}

std::unique_ptr<Node> Node::DetachFromParent() {
    if (!m_parent) return nullptr;
    auto& siblings = m_parent->m_children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<Node> self = std::move(*it);
            siblings.erase(it);
            m_parent = nullptr;
            return self;
        }
    }
    return nullptr;
}

// A negative or too large index appends. The caller must pass a non-null child that has already
// left its old parent's list.
void Node::AdoptChild(std::unique_ptr<Node> child, int index) {
    child->m_parent = this;
    if (index < 0 || index >= ChildCount())
        m_children.push_back(std::move(child));
    else
        m_children.insert(m_children.begin() + index, std::move(child));
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (!parent) parent = m_scene->Root();
    // Moving a node under itself or its own descendant would cut a loop off from the tree, and the
    // root must stay on top, so these calls change nothing.
    if (parent == this || IsAncestorOf(parent) || !m_parent) return;
    // The world values and active state depend on the old ancestors, so they must be taken before
    // the node is detached.
    Vec3 worldPos = Position();
    float worldRot = Rotation();
    Vec2 worldScale = WorldMatrix().Scale();
    bool wasActive = ActiveInHierarchy();
    std::unique_ptr<Node> self = DetachFromParent();
    parent->AdoptChild(std::move(self), -1);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec2 parentScale = m_parent->WorldMatrix().Scale();
        // Divides out the new parent's scale: a world scale of 2 under a parent of 4 gives a local
        // 0.5. A parent scale of zero falls back to 1 on that axis, and z keeps its local value.
        m_scale = {parentScale.x != 0 ? worldScale.x / parentScale.x : 1,
                   parentScale.y != 0 ? worldScale.y / parentScale.y : 1, m_scale.z};
    }
    // Hooks need a sync only if the move changed whether the node is active, as when it goes from
    // an active parent to an inactive one.
    if (wasActive != ActiveInHierarchy() && !m_scene->InBatch()) SyncSubtree();
}

}  // namespace eng
