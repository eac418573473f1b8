#pragma once
#include <string_view>

#include "engine/base/Object.h"
#include "engine/time/Task.h"
#include "engine/time/TaskScheduler.h"

namespace eng {

class Node;
class FieldReader;
class PropertyWriter;

// Names a component class for the template registry and the automation tree.
#define ENG_COMPONENT(Name)                      \
    std::string_view TypeName() const override { \
        return #Name;                            \
    }

// A behaviour attached to a node. The node owns it. Hooks run in this order: Awake once, when the
// node is first active (after a template's references are resolved); OnEnable / OnDisable as the
// component becomes active and enabled or stops being so; Update every frame while it is;
// OnDestroy when the node is destroyed. Timed routines started on it stop when its node becomes
// inactive or it is destroyed.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual std::string_view TypeName() const { return "Component"; }

    Node* GetNode() const { return m_node; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return m_on; }

    // Template fields; called before Awake.
    virtual void Read(FieldReader&) {}
    // Visible state for the automation tree.
    virtual void Describe(PropertyWriter&) const {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Update() {}
    virtual void OnDestroy() {}

    // Starts a timed routine on this component; its first step runs before this returns.
    TaskId StartTask(Task task);
    void StopTask(TaskId id);
    void StopAllTasks();

private:
    friend class Node;
    friend class Scene;
    // Brings the hooks in line with the node's active state and the enabled flag.
    void Sync();
    void TearDown();

    Node* m_node = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_on = false;
};

}  // namespace eng
