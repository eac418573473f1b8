/*
 * Drives a component's lifecycle hooks from its node's state and its own enabled flag. Sync
 * compares the wanted state with m_awoken and m_on and calls just the hooks that are due; TearDown
 * closes what was opened. Tasks run on the node's scene, or on the current scene when there is no
 * node.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    if (m_node && !(m_node->GetScene() && m_node->GetScene()->InBatch())) Sync();
}

void Component::Sync() {
    if (!m_node) return;
    bool nodeActive = m_node->ActiveInHierarchy() && !m_node->DestroyRequested();
    if (nodeActive && !m_awoken) {
        m_awoken = true;
        Awake();
        // Awake may have detached the component or changed the node's activity, so both are read
        // again.
        if (!m_node) return;
        nodeActive = m_node->ActiveInHierarchy();
    }
    bool want = nodeActive && m_enabled;
    if (want && !m_on) {
        // Set before the hook, so a nested Sync does not call OnEnable twice.
        m_on = true;
        OnEnable();
    } else if (!want && m_on) {
        m_on = false;
        OnDisable();
    }
    // Disabling the component alone leaves its tasks running; only an inactive node stops them.
    if (!nodeActive && m_node->GetScene()) m_node->GetScene()->Tasks().StopAll(this);
}

void Component::TearDown() {
    if (m_on) {
        m_on = false;
        OnDisable();
    }
    // A component that never awoke gets no OnDestroy.
    if (m_awoken) OnDestroy();
    if (m_node && m_node->GetScene()) m_node->GetScene()->Tasks().StopAll(this);
}

TaskId Component::StartTask(Task task) {
    Scene* scene = m_node ? m_node->GetScene() : Scene::Current();
    if (!scene) return 0;
    return scene->Tasks().Start(this, std::move(task));
}

void Component::StopTask(TaskId id) {
    if (Scene* scene = m_node ? m_node->GetScene() : Scene::Current()) scene->Tasks().Stop(id);
}

void Component::StopAllTasks() {
    if (Scene* scene = m_node ? m_node->GetScene() : Scene::Current()) scene->Tasks().StopAll(this);
}

}  // namespace eng
