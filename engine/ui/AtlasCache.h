#pragma once
#include <memory>
#include <string_view>

#include "engine/assets/AssetSystem.h"

namespace eng {

// The sprite atlases that images and frame animations name in templates, loaded through the
// asset system on first use and kept, so that a template instantiated many times reads its
// atlas folder once. A missing atlas is remembered too (one error line, not one per image).
// The cache forgets everything when the asset system's search roots change.
class AtlasCache {
public:
    static std::shared_ptr<const SpriteAtlas> Get(std::string_view atlas);
    // The sprite, or null (with a warning naming the atlas and the sprite) when there is none.
    static const Sprite* Find(std::string_view atlas, std::string_view sprite);
    static void Clear();
};

}  // namespace eng
