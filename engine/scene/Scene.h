#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/time/TaskScheduler.h"

namespace eng {

// The scene tree and its per-frame services: component updates in tree order, timed routines,
// and the end-of-frame destruction queue. One scene is current at a time.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current();

    Node* Root() const { return m_root.get(); }
    // A new node under `parent` (the root when null), as its last child.
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // The first node with that name anywhere in the scene (depth first), active or not.
    Node* FindByName(std::string_view name) const;
    // Node by path from the root: "GameLogic/enemyRoot".
    Node* FindPath(std::string_view path) const { return m_root->Find(path); }
    // The first component of type T in the scene on an active node (or any node).
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        return m_root->GetComponentInChildren<T>(includeInactive);
    }

    TaskScheduler& Tasks() { return m_tasks; }

    // Step 2 of a frame: Update of every active and enabled component, in tree order.
    void Update();
    // Step 5 of a frame: destruction requested during the frame happens now.
    void FlushDestroyed();

    // While a batch is open, new components do not wake; EndBatch wakes the subtree at once,
    // so that a template's references are resolved before any Awake runs.
    void BeginBatch() { ++m_batch; }
    void EndBatch(Node* subtree);
    bool InBatch() const { return m_batch > 0; }

private:
    friend class Node;
    void RequestDestroy(Node* node);
    void CollectUpdates(Node* node);

    std::unique_ptr<Node> m_root;
    TaskScheduler m_tasks;
    std::vector<NodeRef> m_destroyQueue;
    std::vector<Ref<Component>> m_updateList;
    // Node::SyncSubtree's working lists, kept so that their room is reused. A sync started by a
    // hook during another works on the lists' tails and gives them back as it ends.
    std::vector<Node*> m_syncStack;
    std::vector<NodeRef> m_syncNodes;
    std::vector<Ref<Component>> m_syncComponents;
    int m_batch = 0;
    Scene* m_previous = nullptr;
};

}  // namespace eng
