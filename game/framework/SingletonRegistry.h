#pragma once
#include <cstddef>

// Keeps every singleton instance of the game in one place so that a test can start from nothing:
// plain singletons are destroyed newest first, component singletons are forgotten (their nodes
// belong to the scene). Main thread only.
class SingletonRegistry {
public:
    using Hook = void (*)();

    // A plain singleton was just constructed; `destroy` deletes it and empties its slot.
    static void AddPlain(Hook destroy);
    // A component singleton stored an instance; `forget` empties its slot. Kept once per `slot`.
    static void AddComponent(const void* slot, Hook forget);

    // Destroys the plain singletons in reverse order of creation (including any that a destructor
    // brings back), then forgets every component singleton.
    static void TearDownAll();

    static size_t PlainCount();
};
