#pragma once
#include <functional>

#include "engine/time/Task.h"

namespace eng {
class Component;
}

// Small helpers for components.
class BehaviourExt {
public:
    BehaviourExt() = delete;

    // Calls `cb` after `timer` seconds of scaled time, as a timed task of `owner`: it never runs if
    // the owner is deactivated or destroyed first. A time of 0 or less still waits for the next
    // task step. Returns at once; there is no handle to stop it. `cb` may be empty.
    static void Delay(eng::Component* owner, float timer, std::function<void()> cb);

private:
    static eng::Task DoSomeThing(float timer, std::function<void()> cb);
};
