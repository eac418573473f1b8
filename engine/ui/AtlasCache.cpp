/*
 * Looks atlases up by name in one process-wide map and loads those it does not hold yet. Get first
 * compares the search roots with the ones the map was filled under, and Find builds on Get to
 * reach a single sprite.
 */
#include "engine/ui/AtlasCache.h"

#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace eng {

namespace {

struct CacheState {
    std::vector<std::string> roots;
    // std::less<> lets a string_view be looked up without building a string first.
    std::map<std::string, std::shared_ptr<const SpriteAtlas>, std::less<>> atlases;
};

CacheState& State() {
    static CacheState state;
    return state;
}

}  // namespace

std::shared_ptr<const SpriteAtlas> AtlasCache::Get(std::string_view atlas) {
    CacheState& s = State();
    AssetSystem& assets = AssetSystem::Instance();
    if (s.roots != assets.Roots()) {
        s.atlases.clear();
        s.roots = assets.Roots();
    }
    auto it = s.atlases.find(atlas);
    if (it != s.atlases.end()) return it->second;
    std::shared_ptr<const SpriteAtlas> loaded = assets.LoadNow<SpriteAtlas>(atlas);
    // A null result is stored as well, so a failed load is not tried again until the map is
    // cleared.
    s.atlases.emplace(std::string(atlas), loaded);
    return loaded;
}

// The local shared pointer ends with this call, so the result relies on the cache's own reference:
// use or copy it before the cache is cleared.
const Sprite* AtlasCache::Find(std::string_view atlas, std::string_view sprite) {
    std::shared_ptr<const SpriteAtlas> a = Get(atlas);
    if (!a) return nullptr;
    const Sprite* found = a->Find(sprite);
    if (!found)
        Log::Warning("no sprite \"" + std::string(sprite) + "\" in atlas \"" + std::string(atlas) + "\"");
    return found;
}

void AtlasCache::Clear() {
    State().atlases.clear();
    State().roots.clear();
}

}  // namespace eng
