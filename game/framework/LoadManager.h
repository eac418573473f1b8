#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/AssetSystem.h"
#include "game/framework/Singleton.h"

// The game's thin door to the engine's asset system: loads by key with a completion callback
// (delivered on the main thread in a later frame), without keeping anything itself.
class LoadManager : public Singleton<LoadManager> {
public:
    // Starts a new load of a T under `key` every call; `callback` gets the asset, or null when
    // the load failed (the asset system has logged why).
    template <class T>
    void LoadAssetAsync(const std::string& key, std::function<void(std::shared_ptr<T>)> callback) {
        eng::AssetSystem::Instance().LoadAsync<T>(key, std::move(callback));
    }

    // Loads a T at once from the key `path` + `name` (plain concatenation); null when there is none.
    template <class T>
    std::shared_ptr<T> Load(const std::string& path, const std::string& name) {
        return eng::AssetSystem::Instance().LoadNow<T>(path + name);
    }
};
