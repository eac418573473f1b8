/*
 * Two lists of plain function pointers record how to undo each singleton, and teardown drains them
 * until both stay empty. A hook may itself create or touch singletons, so each entry leaves its
 * list before it runs.
 */
#include "game/framework/SingletonRegistry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Registry {
    std::vector<SingletonRegistry::Hook> plain;
    std::vector<std::pair<const void*, SingletonRegistry::Hook>> components;
};

Registry& TheRegistry() {
    // Built on the first call, so a singleton created during static initialisation can already
    // register.
    static Registry registry;
    return registry;
}

}  // namespace

void SingletonRegistry::AddPlain(Hook destroy) {
    TheRegistry().plain.push_back(destroy);
}

void SingletonRegistry::AddComponent(const void* slot, Hook forget) {
    auto& components = TheRegistry().components;
    // The slot address is the identity: registering one slot again keeps its first hook.
    bool known = std::any_of(components.begin(), components.end(),
                             [slot](const auto& entry) { return entry.first == slot; });
    if (!known) components.emplace_back(slot, forget);
}

void SingletonRegistry::TearDownAll() {
    Registry& r = TheRegistry();
    // The outer loop repeats because a forget hook could register something new after the plain
    // list was drained.
    while (!r.plain.empty() || !r.components.empty()) {
        while (!r.plain.empty()) {
            // Removed before the call: a destructor that brings a singleton back pushes a new
            // entry, and popping afterwards would drop that one instead.
            Hook destroy = r.plain.back();
            r.plain.pop_back();
            destroy();
        }
        // Walks a list moved out of the registry, so a hook that registers a component cannot
        // invalidate the iteration.
        auto components = std::move(r.components);
        r.components.clear();
        for (const auto& entry : components)
            entry.second();
    }
}

size_t SingletonRegistry::PlainCount() {
    return TheRegistry().plain.size();
}
