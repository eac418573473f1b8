#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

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
    void GetNodeAsyc(const std::string& key, std::function<void(TemplatePtr)> callBack);
    // Note the atlas key comes last. A sprite name the atlas does not hold gives null.
    void GetSpriteAsyc(const std::string& spriteName, std::function<void(SpritePtr)> callBack,
                       const std::string& atlasName);
    void GetAudioAsyc(const std::string& key, std::function<void(ClipPtr)> callBack);

private:
    template <class T>
    void GetCachedAsync(std::unordered_map<std::string, std::shared_ptr<T>> ResMgr::*table,
                        const std::string& key, std::function<void(std::shared_ptr<T>)> callBack);
    static SpritePtr SpriteFrom(const AtlasPtr& atlas, const std::string& spriteName);
};
