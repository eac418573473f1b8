/*
 * Runs a callback after a wait as a task started on the given component; without an owner the call
 * is dropped with a warning.
 */
#include "game/framework/BehaviourExt.h"

#include "engine/base/Log.h"
#include "engine/scene/Component.h"

void BehaviourExt::Delay(eng::Component* owner, float timer, std::function<void()> cb) {
    if (!owner) {
        eng::Log::Warning("BehaviourExt::Delay: no owner for the delayed call");
        return;
    }
    owner->StartTask(DoSomeThing(timer, std::move(cb)));
}

eng::Task BehaviourExt::DoSomeThing(float timer, std::function<void()> cb) {
    co_await eng::Wait(timer);
    if (cb) cb();
}
