#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/scene/Component.h"

namespace eng {

class Scene;

// A scene node: name, active flag, local transform (position, euler z rotation, scale), parent,
// ordered children and components. The parent owns its children and the node its components.
// Every node hangs under its scene's root. Destruction is requested with Destroy and carried out
// at the end of the frame; until then the node still exists.
class Node : public Object {
public:
    ~Node() override;

    Scene* GetScene() const { return m_scene; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // "root/child/grandchild" from the scene root (without the root itself).
    std::string Path() const;

    // --- hierarchy
    Node* Parent() const { return m_parent; }
    // Moves this node under `parent` (the scene root when null), as its last child. With
    // worldPositionStays the world position, rotation and scale are kept; otherwise the local values.
    void SetParent(Node* parent, bool worldPositionStays = false);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Node* Child(int index) const;
    const std::vector<std::unique_ptr<Node>>& Children() const { return m_children; }
    // Makes room for `count` children, so that adding up to that many later allocates nothing.
    void ReserveChildren(int count) { m_children.reserve(static_cast<size_t>(std::max(count, 0))); }
    // Creates a new child at the end of the child list.
    Node* CreateChild(std::string name);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Direct child by name (the first one), or null.
    Node* FindChild(std::string_view name) const;
    // Descendant by a slash-separated path of names relative to this node ("" is this node).
    Node* Find(std::string_view path) const;
    // First descendant (depth first, this node included) with that name, or null.
    Node* FindInDescendants(std::string_view name);
    bool IsAncestorOf(const Node* other) const;

    // --- active flag
    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // --- transform
    Vec3 LocalPosition() const { return m_position; }
    void SetLocalPosition(Vec3 p) { m_position = p; }
    float LocalRotation() const { return m_rotation; }  // degrees, counter-clockwise
    void SetLocalRotation(float degrees) { m_rotation = degrees; }
    Vec3 LocalScale() const { return m_scale; }
    void SetLocalScale(Vec3 s) { m_scale = s; }
    Affine LocalMatrix() const { return Affine::Compose(m_position, m_rotation, m_scale); }
    Affine WorldMatrix() const;
    Vec3 Position() const;  // world position
    void SetPosition(Vec3 world);
    float Rotation() const;  // world rotation, degrees
    void SetRotation(float worldDegrees);
    // The node's up direction in world space (unit length).
    Vec3 Up() const;
    // Moves by `delta` along the node's own axes (rotation only, not scale), in world units.
    void Translate(Vec3 delta);
    // Moves by `delta` in world space.
    void TranslateWorld(Vec3 delta);
    Vec3 TransformPoint(Vec3 local) const { return WorldMatrix().Apply(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldMatrix().Inverse().Apply(world); }

    // --- sorting layer: a node may draw in a higher layer than tree order gives (toasts over panels)
    bool HasSortingLayer() const { return m_hasSortingLayer; }
    int SortingLayer() const { return m_sortingLayer; }
    void SetSortingLayer(int layer) {
        m_sortingLayer = layer;
        m_hasSortingLayer = true;
    }
    // The layer this node draws in: its own or the nearest ancestor's (0 when none says).
    int EffectiveSortingLayer() const;

    // --- components
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AttachComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // First component of type T on this node or a descendant (depth first).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : m_children)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

    // --- lifetime
    void Destroy();
    bool DestroyRequested() const { return m_destroyRequested; }

private:
    friend class Scene;
    Node(Scene* scene, std::string name);
    std::unique_ptr<Node> DetachFromParent();
    void AdoptChild(std::unique_ptr<Node> child, int index);
    // Runs the hooks of every component in this subtree to match its active state.
    void SyncSubtree();

    Scene* m_scene = nullptr;
    std::string m_name;
    Node* m_parent = nullptr;
    std::vector<std::unique_ptr<Node>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    Vec3 m_position{0, 0, 0};
    float m_rotation = 0;
    Vec3 m_scale{1, 1, 1};
    bool m_activeSelf = true;
    bool m_destroyRequested = false;
    bool m_hasSortingLayer = false;
    int m_sortingLayer = 0;
};

}  // namespace eng
