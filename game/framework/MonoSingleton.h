#pragma once
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/framework/SingletonRegistry.h"
#include "game/framework/TypeName.h"

// Gives a manager that lives on a scene node one shared instance: the active T found in the
// scene, or else a new node "Singleton of <T>" at the scene root carrying a T. Main thread only.
//
// The component's creation hook (Awake) stores it as the instance and calls Init. A T that
// overrides Awake without calling this one (the game's entry component) becomes the instance only
// when Instance finds it in the scene, which then calls its Init. A T that sits in the scene and is
// asked for before its own Awake has run therefore gets Init twice: once from Instance, once from
// Awake.
template <class T>
class MonoSingleton : public eng::Component {
public:
    // The live instance; null only when there is no scene, or when T's own creation hook does not
    // store it. A destroyed instance is replaced by searching (or creating) again.
    static T* Instance() {
        if (T* live = s_instance.get()) return live;
        eng::Scene* scene = eng::Scene::Current();
        if (!scene) {
            eng::Log::Error("no scene to hold the singleton " + TypeNameOf<T>());
            return nullptr;
        }
        T* found = scene->FindComponent<T>();
        Store(found);
        if (!found) {
            eng::Node* node = scene->CreateNode("Singleton of " + TypeNameOf<T>());
            node->AddComponent<T>();  // its Awake stores it and calls Init
        } else {
            static_cast<MonoSingleton*>(found)->Init();
        }
        return s_instance.get();
    }

    // Called once the instance is known; managers build their tables here (calling the base first).
    virtual void Init() {}

    void Awake() override {
        Store(static_cast<T*>(this));
        Init();
    }

private:
    // Only T itself derives from MonoSingleton<T>.
    friend T;
    MonoSingleton() = default;

    static void Store(T* component) {
        s_instance = component;
        SingletonRegistry::AddComponent(&s_instance, &Forget);
    }
    static void Forget() { s_instance.reset(); }

    static inline eng::Ref<T> s_instance;
};
