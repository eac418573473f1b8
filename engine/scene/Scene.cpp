/*
 * Owns a tree of nodes and drives its frame: Update takes a snapshot of the running components and
 * calls them, while RequestDestroy only queues a node that FlushDestroyed later tears down and
 * frees. Scenes nest: a new one becomes current and its destructor puts back the one before. Both
 * lists hold refs that read as null once their target is gone.
 */
#include "engine/scene/Scene.h"

namespace eng {

namespace {
Scene* g_current = nullptr;
}

Scene::Scene() : m_root(new Node(this, "Scene")), m_previous(g_current) {
    g_current = this;
}

Scene::~Scene() {
    // Routines go before the nodes they may use; the second clear drops those started while the
    // tree was being freed.
    m_tasks.Clear();
    m_root.reset();
    m_tasks.Clear();
    if (g_current == this) g_current = m_previous;
}

Scene* Scene::Current() {
    return g_current;
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    if (!parent) parent = m_root.get();
    std::unique_ptr<Node> node(new Node(this, std::move(name)));
    Node* raw = node.get();
    parent->AdoptChild(std::move(node), -1);
    return raw;
}

Node* Scene::FindByName(std::string_view name) const {
    for (const auto& c : m_root->Children())
        if (Node* n = c->FindInDescendants(name)) return n;
    return nullptr;
}

void Scene::CollectUpdates(Node* node) {
    if (!node->ActiveSelf()) return;
    for (const auto& c : node->m_components)
        if (c->m_on) m_updateList.emplace_back(c.get());
    for (const auto& child : node->m_children)
        CollectUpdates(child.get());
}

void Scene::Update() {
    m_updateList.clear();
    CollectUpdates(m_root.get());
    // A component switched off or destroyed earlier in this frame is skipped.
    for (size_t i = 0; i < m_updateList.size(); ++i) {
        Component* c = m_updateList[i].get();
        if (c && c->m_on) c->Update();
    }
    m_updateList.clear();
}

void Scene::RequestDestroy(Node* node) {
    m_destroyQueue.emplace_back(node);
}

void Scene::FlushDestroyed() {
    while (!m_destroyQueue.empty()) {
        std::vector<NodeRef> queue;
        // Requests made by TearDown hooks land in the emptied queue and are handled by the next
        // round of the outer loop. A node queued twice reads as null the second time.
        queue.swap(m_destroyQueue);
        for (const NodeRef& ref : queue) {
            Node* node = ref.get();
            if (!node) continue;
            // Hooks of the whole subtree run before anything is freed.
            std::vector<Node*> stack{node}, order;
            while (!stack.empty()) {
                Node* n = stack.back();
                stack.pop_back();
                order.push_back(n);
                for (const auto& c : n->m_children)
                    stack.push_back(c.get());
            }
            for (Node* n : order) {
                n->m_destroyRequested = true;
                for (const auto& c : n->m_components)
                    c->TearDown();
            }
            std::unique_ptr<Node> owned = node->DetachFromParent();
            owned.reset();
        }
    }
}

void Scene::EndBatch(Node* subtree) {
    if (m_batch > 0) --m_batch;
    // Of nested batches only the outermost syncs: 2 to 1 does nothing, 1 to 0 wakes the subtree.
    if (m_batch == 0 && subtree) subtree->SyncSubtree();
}

}  // namespace eng
