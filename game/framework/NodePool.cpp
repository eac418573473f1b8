/*
 * Nodes circulate between two tables: UnUsePool holds the idle ones and DoingTaskDic the timer
 * task of those on their way back. CreateObject takes a node from a queue or instantiates one, and
 * CollectObject starts the CollectObjectDelay coroutine, which queues and deactivates the node
 * when its wait ends. The coroutine files a node under its own name, not under the key it was
 * requested with, so the two must agree for the node to be found again.
 */
#include "game/framework/NodePool.h"

#include <algorithm>
#include <vector>

#include "engine/base/LentList.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/framework/IResetable.h"

void NodePool::Init() {
    MonoSingleton<NodePool>::Init();
    UnUsePool = {};
}

eng::Node* NodePool::CreateObject(const std::string& key, const std::shared_ptr<eng::Template>& templ,
                                  eng::Node* parent) {
    eng::Node* go = FindUsableObject(key);
    if (!go) go = AddObject(key, templ);
    if (!go) return nullptr;
    go->SetActive(true);
    go->SetParent(parent);
    // The reset comes last so that an onReset that writes local values works against the new
    // parent.
    ResetComponents(go);
    return go;
}

void NodePool::CollectObject(eng::Node* go, float delay, bool unscaled) {
    if (!go) return;
    eng::NodeRef ref(go);
    auto pending = DoingTaskDic.find(ref);
    if (pending != DoingTaskDic.end()) {
        // The old timer has to stop before a new one starts; with both running, the node would be
        // queued twice.
        StopTask(pending->second);
        ForgetPending(pending);
    }
    eng::TaskId id = StartTask(CollectObjectDelay(ref, delay, unscaled));
    pending = DoingTaskDic.find(ref);
    if (pending != DoingTaskDic.end()) {
        pending->second = id;
        return;
    }
    if (m_spareEntries.empty()) {
        DoingTaskDic.emplace(ref, id);
        return;
    }
    // A map entry taken out of its map has a writable key, so the old allocation can carry a new
    // node and task id back in.
    auto entry = std::move(m_spareEntries.back());
    m_spareEntries.pop_back();
    entry.key() = ref;
    entry.mapped() = id;
    DoingTaskDic.insert(std::move(entry));
}

void NodePool::ForgetPending(PendingTasks::iterator at) {
    // extract unlinks the entry without freeing it; `at` is invalid from here on.
    auto entry = DoingTaskDic.extract(at);
    entry.key() = eng::NodeRef();  // the spare keeps no node's life
    m_spareEntries.push_back(std::move(entry));
}

void NodePool::ForgetPending(const eng::NodeRef& go) {
    auto at = DoingTaskDic.find(go);
    if (at != DoingTaskDic.end()) ForgetPending(at);
}

eng::Task NodePool::CollectObjectDelay(eng::NodeRef go, float delay, bool unscaled) {
    // One wait whichever clock it counts (two waits in an if and its else crash the web compiler).
    eng::Wait wait(delay);
    wait.unscaled = unscaled;
    co_await wait;
    eng::Node* node = go.get();
    if (!node) {
        // Destroyed while collecting: it is not queued (and its entry can never be asked for again).
        ForgetPending(go);
        co_return;
    }
    // For example, "Hit(Clone)" is queued under "Hit". The shared m_key is usable here because
    // nothing below suspends, so no other collection can overwrite it before the lookup is done.
    PoolKeyInto(node->Name(), m_key);
    auto queue = UnUsePool.find(m_key);
    if (queue == UnUsePool.end()) queue = UnUsePool.emplace(m_key, eng::RingQueue<eng::NodeRef>()).first;
    queue->second.push_back(go);
    ForgetPending(go);
    // By now the node is queued and no longer pending, so any code that deactivation sets off
    // finds both tables up to date.
    node->SetActive(false);
}

eng::Node* NodePool::FindUsableObject(const std::string& key) {
    auto it = UnUsePool.find(key);
    if (it == UnUsePool.end() || it->second.empty()) return nullptr;
    // The ref is copied because pop_front ends the life of the queue's own element.
    eng::NodeRef head = it->second.front();
    it->second.pop_front();
    // A dead head still uses up its place, one per call: with a destroyed node ahead of a live
    // one, the first request gets null and CreateObject instantiates, and the second request gets
    // the live one.
    return head.get();
}

eng::Node* NodePool::AddObject(const std::string& key, const std::shared_ptr<eng::Template>& templ) {
    if (!templ) {
        eng::Log::Error("NodePool: no node template to make \"" + key + "\" from");
        return nullptr;
    }
    eng::Scene* scene = GetNode() ? GetNode()->GetScene() : eng::Scene::Current();
    if (!scene) return nullptr;
    return templ->Instantiate(scene->Root());
}

void NodePool::Reserve(const std::string& key, const std::shared_ptr<eng::Template>& templ, size_t idle) {
    // The reference stays valid even if the table rehashes. The size counts refs to destroyed
    // nodes too: with 3 queued and `idle` 5, two are made; with 5 or more, none. If instantiation
    // fails, the queue stays as far as it got, possibly empty, which FindUsableObject accepts.
    eng::RingQueue<eng::NodeRef>& queue = UnUsePool[key];
    while (queue.size() < idle) {
        eng::Node* node = AddObject(key, templ);
        if (!node) return;
        node->SetActive(false);
        queue.emplace_back(node);
    }
}

void NodePool::UseObject(eng::Node* go, eng::Vec3 pos, float rotate) {
    if (!go) return;
    go->SetPosition(pos);
    go->SetRotation(rotate);
    go->SetActive(true);
    // The reset runs after the placement, so an onReset that writes the transform, as Bullet's
    // does, has the last word over `pos` and `rotate`.
    ResetComponents(go);
}

void NodePool::Clear(const std::string& key) {
    auto it = UnUsePool.find(key);
    if (it == UnUsePool.end()) return;
    for (const eng::NodeRef& ref : it->second)
        if (eng::Node* node = ref.get()) node->Destroy();
    UnUsePool.erase(it);
}

void NodePool::ClearAll() {
    // The names are copied first because Clear erases from the table, which would invalidate a
    // walk over it.
    std::vector<std::string> keys;
    keys.reserve(UnUsePool.size());
    for (const auto& [key, queue] : UnUsePool)
        keys.push_back(key);
    // In name order, not the hash table's: the same in every build.
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys)
        Clear(key);
}

std::string NodePool::PoolKey(const std::string& nodeName) {
    std::string key;
    PoolKeyInto(nodeName, key);
    return key;
}

void NodePool::PoolKeyInto(const std::string& nodeName, std::string& key) {
    static constexpr std::string_view kClone = "(Clone)";
    key = nodeName;
    // The search resumes at the cut, since nothing before it can match: "Hit(Clone)(Clone)" is cut
    // at 3 to "Hit(Clone)", then at 3 again to "Hit".
    for (size_t at = key.find(kClone); at != std::string::npos; at = key.find(kClone, at))
        key.erase(at, kClone.size());
}

void NodePool::ResetComponents(eng::Node* go) {
    // The resettable parts are listed first: a reset may change the node's components.
    eng::LentList<IResetable*> parts;
    for (const auto& component : go->Components())
        if (auto* part = dynamic_cast<IResetable*>(component.get())) parts->push_back(part);
    for (IResetable* part : *parts)
        part->onReset();
}
