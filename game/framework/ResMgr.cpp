/*
 * Loads what the header's cached lookups miss. LoadNode and LoadAudio share LoadCached, while
 * LoadSprite loads a whole atlas and picks one sprite from it. On completion each checks that the
 * manager still exists, runs the callback, checks again, and then stores the asset.
 */
#include "game/framework/ResMgr.h"

#include "engine/base/Log.h"
#include "game/framework/LoadManager.h"

// `table` is a pointer to member, applied to the manager only on completion, so the waiting lambda
// holds no address inside a manager that may be gone by then.
template <class T>
void ResMgr::LoadCached(std::unordered_map<std::string, std::shared_ptr<T>> ResMgr::*table,
                        const std::string& key, std::function<void(std::shared_ptr<T>)> callBack) {
    eng::Ref<ResMgr> self(this);
    LoadManager::Instance().LoadAssetAsync<T>(
        key, [self, table, key, callBack = std::move(callBack)](const std::shared_ptr<T>& asset) {
            if (!self) return;
            if (callBack) callBack(asset);
            if (!self) return;  // the callback tore the manager down
            (self.get()->*table).try_emplace(key, asset);
        });
}

void ResMgr::ForgetCached() {
    // Only the cache's references go; an asset that someone else still holds lives on.
    AllNodeDic.clear();
    SpriteAtlasDic.clear();
    AudioDic.clear();
}

void ResMgr::LoadNode(const std::string& key, std::function<void(TemplatePtr)> callBack) {
    LoadCached<eng::Template>(&ResMgr::AllNodeDic, key, std::move(callBack));
}

void ResMgr::LoadAudio(const std::string& key, std::function<void(ClipPtr)> callBack) {
    LoadCached<eng::AudioClip>(&ResMgr::AudioDic, key, std::move(callBack));
}

void ResMgr::LoadSprite(const std::string& spriteName, std::function<void(SpritePtr)> callBack,
                        const std::string& atlasName) {
    eng::Ref<ResMgr> self(this);
    LoadManager::Instance().LoadAssetAsync<eng::SpriteAtlas>(
        atlasName, [self, spriteName, atlasName, callBack = std::move(callBack)](const AtlasPtr& atlas) {
            if (!self || !atlas) return;  // a failed atlas is neither answered nor cached
            if (callBack) callBack(SpriteFrom(atlas, spriteName));
            if (!self) return;
            self->SpriteAtlasDic.try_emplace(atlasName, atlas);
        });
}

ResMgr::SpritePtr ResMgr::SpriteFrom(const AtlasPtr& atlas, const std::string& spriteName) {
    const eng::Sprite* sprite = atlas ? atlas->Find(spriteName) : nullptr;
    if (!sprite) {
        eng::Log::Error("sprite atlas \"" + (atlas ? atlas->name : std::string()) + "\" has no sprite \"" +
                        spriteName + "\"");
        return nullptr;
    }
    // This shared_ptr shares ownership of the atlas but points at the sprite, so the sprite is
    // never deleted on its own.
    return SpritePtr(atlas, sprite);
}
