#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/assets/AssetSystem.h"
#include "engine/base/Object.h"
#include "engine/scene/Template.h"
#include "game/framework/Singleton.h"

// Remembers every node template, sprite atlas and audio clip the game has loaded, so that the many
// per-hit requests of a battle are answered at once after the first load. Main thread only.
//
// A cached answer is given synchronously, inside the request. A first load answers when the asset
// system delivers it (a later frame); its callback runs before the result is cached, so a request
// for the same key from inside that callback loads again. Two requests made before the first load
// completes load twice, and the first completion fills the cache. A template or clip that fails to
// load is cached as nothing and never tried again; an atlas that fails is not cached and the
// request's callback is not called, so a later request tries again. A load that completes after the
// manager is gone (a torn-down test) does nothing.
class ResMgr : public Singleton<ResMgr>, public eng::Object {
public:
    using TemplatePtr = std::shared_ptr<eng::Template>;
    using AtlasPtr = std::shared_ptr<eng::SpriteAtlas>;
    using ClipPtr = std::shared_ptr<eng::AudioClip>;
    // A sprite keeps its atlas alive for as long as it is held.
    using SpritePtr = std::shared_ptr<const eng::Sprite>;

    std::unordered_map<std::string, TemplatePtr> AllNodeDic;
    std::unordered_map<std::string, AtlasPtr> SpriteAtlasDic;
    std::unordered_map<std::string, ClipPtr> AudioDic;

    // Forgets every cached asset, so that the next requests load afresh and arrive a frame later,
    // as in a game just started (a battle that must play out alike in every copy starts so).
    void ForgetCached();
    // A cached answer calls `callBack` directly (nothing is wrapped or copied: the many requests of a
    // busy battle cost no allocation); a first load keeps it, as a std::function, until it arrives.
    template <class F>
    void GetNodeAsyc(const std::string& key, F&& callBack) {
        if (AnswerCached(AllNodeDic, key, callBack)) return;
        LoadNode(key, std::forward<F>(callBack));
    }
    // Note the atlas key comes last. A sprite name the atlas does not hold gives null.
    template <class F>
    void GetSpriteAsyc(const std::string& spriteName, F&& callBack, const std::string& atlasName) {
        auto hit = SpriteAtlasDic.find(atlasName);
        if (hit != SpriteAtlasDic.end()) {
            if (IsSet(callBack)) callBack(SpriteFrom(hit->second, spriteName));
            return;
        }
        LoadSprite(spriteName, std::forward<F>(callBack), atlasName);
    }
    template <class F>
    void GetAudioAsyc(const std::string& key, F&& callBack) {
        if (AnswerCached(AudioDic, key, callBack)) return;
        LoadAudio(key, std::forward<F>(callBack));
    }

private:
    // A std::function or a function pointer may be empty; a lambda never is.
    template <class F>
    static bool IsSet(const F& callBack) {
        if constexpr (std::is_constructible_v<bool, const F&>)
            return static_cast<bool>(callBack);
        else
            return true;
    }
    // Answers from the cache when the key is there (the callback gets its own reference, which a
    // callback that empties the cache cannot pull away) and says whether it did.
    template <class T, class F>
    static bool AnswerCached(const std::unordered_map<std::string, std::shared_ptr<T>>& cache,
                             const std::string& key, F& callBack) {
        auto hit = cache.find(key);
        if (hit == cache.end()) return false;
        if (IsSet(callBack)) {
            std::shared_ptr<T> asset = hit->second;
            callBack(asset);
        }
        return true;
    }
    void LoadNode(const std::string& key, std::function<void(TemplatePtr)> callBack);
    void LoadSprite(const std::string& spriteName, std::function<void(SpritePtr)> callBack,
                    const std::string& atlasName);
    void LoadAudio(const std::string& key, std::function<void(ClipPtr)> callBack);
    template <class T>
    void LoadCached(std::unordered_map<std::string, std::shared_ptr<T>> ResMgr::*table,
                    const std::string& key, std::function<void(std::shared_ptr<T>)> callBack);
    static SpritePtr SpriteFrom(const AtlasPtr& atlas, const std::string& spriteName);
};
