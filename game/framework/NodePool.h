#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/base/RingQueue.h"
#include "engine/time/Task.h"
#include "game/framework/MonoSingleton.h"

namespace eng {
class Template;
}

// Keeps idle scene nodes (enemies, effects, hit numbers, arrows, toasts) in first-in-first-out
// queues by name, hands them out again, and takes them back after a delay. Main thread only.
//
// A pooled node is in use (active, in the caller's tree), collecting (still active, its collection
// task pending), or idle (inactive, queued, still under the parent it was used under). The queue
// a node goes to is its name with every "(Clone)" removed, so callers pass the template's name as
// the key. A node must not be collected again while it is idle: it would be queued twice.
class NodePool : public MonoSingleton<NodePool> {
public:
    ENG_COMPONENT(NodePool)

    struct NodeRefHash {
        size_t operator()(const eng::NodeRef& ref) const { return std::hash<const void*>()(ref.Raw()); }
    };

    // Idle nodes by key, oldest first. Made empty by Init.
    std::unordered_map<std::string, eng::RingQueue<eng::NodeRef>> UnUsePool;
    using PendingTasks = std::unordered_map<eng::NodeRef, eng::TaskId, NodeRefHash>;
    // The pending collection task of each collecting node.
    PendingTasks DoingTaskDic;

    void Init() override;

    // An idle node of `key` (a destroyed one is passed over for a new instance of `templ`),
    // activated, moved under `parent` keeping its local position, rotation and scale, with the
    // node's own IResetable components reset in component order.
    eng::Node* CreateObject(const std::string& key, const std::shared_ptr<eng::Template>& templ,
                            eng::Node* parent);
    // Takes `go` back after `delay` seconds; a node already collecting restarts its wait. With
    // `unscaled` the wait is in real time (toasts), which a paused battle does not hold up.
    void CollectObject(eng::Node* go, float delay, bool unscaled = false);
    // Takes the node at the head of the key's queue; null when there is none or it no longer exists.
    eng::Node* FindUsableObject(const std::string& key);
    // A new instance of the template at the scene root, named "<template>(Clone)" (the key is unused).
    eng::Node* AddObject(const std::string& key, const std::shared_ptr<eng::Template>& templ);
    // Makes new instances of `templ` until the key's queue holds `idle` nodes, each made, then put
    // away idle at once (under the scene root), as a node given back is: a battle that knows how many
    // it will use at once makes them before it starts, and then never one in its frames.
    void Reserve(const std::string& key, const std::shared_ptr<eng::Template>& templ, size_t idle);
    // Places `go` at a world position and rotation, activates it and resets it as CreateObject does.
    void UseObject(eng::Node* go, eng::Vec3 pos, float rotate);
    // Destroys the idle nodes of one key, or of every key. Collecting nodes are left alone.
    void Clear(const std::string& key);
    void ClearAll();

    // The queue key of a node name: the name with every "(Clone)" removed.
    static std::string PoolKey(const std::string& nodeName);

private:
    eng::Task CollectObjectDelay(eng::NodeRef go, float delay, bool unscaled);
    // Drops a pending entry, keeping its room for the next collection.
    void ForgetPending(PendingTasks::iterator at);
    void ForgetPending(const eng::NodeRef& go);
    // PoolKey written into `key`, whose room is reused.
    static void PoolKeyInto(const std::string& nodeName, std::string& key);

    // Entries of DoingTaskDic taken out, kept for the next ones: a collection costs no allocation.
    std::vector<PendingTasks::node_type> m_spareEntries;
    std::string m_key;  // the key of the node being queued
    static void ResetComponents(eng::Node* go);
};
