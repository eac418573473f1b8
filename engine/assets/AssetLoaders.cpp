// How text assets, sprite atlases and audio clips map to files under the asset roots.
#include <algorithm>
#include <filesystem>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/ImageSize.h"
#include "engine/base/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A key names a file or folder under a root; it may not be empty or climb out of the root.
bool CheckKey(std::string_view key, std::string& error) {
    bool climbs = key == ".." || key.starts_with("../") || key.ends_with("/..") ||
                  key.find("/../") != std::string_view::npos;
    if (key.empty() || key.front() == '/' || climbs || key.find('\\') != std::string_view::npos ||
        key.find('\0') != std::string_view::npos) {
        error = key.empty() ? "the key is empty" : "the key is not a plain asset name";
        return false;
    }
    return true;
}

std::string TriedList(const std::vector<std::string>& tried) {
    if (tried.empty()) return "no asset folders are set";
    std::string text = "tried ";
    for (size_t i = 0; i < tried.size(); ++i)
        text += (i ? ", " : "") + tried[i];
    return text;
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The first regular file among `relatives` under each root in turn (a root's own choices come
// before the next root's), recording every path tried.
std::optional<std::string> FindFile(const AssetSystem& assets, const std::vector<std::string>& relatives,
                                    std::vector<std::string>& tried) {
    for (const std::string& root : assets.Roots()) {
        for (const std::string& relative : relatives) {
            fs::path p = fs::path(root) / relative;
            tried.push_back(p.string());
            if (IsFile(p)) return p.string();
        }
    }
    return std::nullopt;
}

std::string LowerExtension(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return ext;
}

// The sprite files of one atlas folder by sprite name; an SVG wins over a PNG of the same name.
std::map<std::string, fs::path> SpriteFiles(const fs::path& folder) {
    std::map<std::string, fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!IsFile(entry.path())) continue;
        std::string ext = LowerExtension(entry.path());
        if (ext != ".svg" && ext != ".png") continue;
        std::string name = entry.path().stem().string();
        auto it = files.find(name);
        if (it == files.end() || ext == ".svg") files[name] = entry.path();
    }
    return files;
}

}  // namespace

std::shared_ptr<TextAsset> AssetTraits<TextAsset>::Load(const AssetSystem& assets, std::string_view key,
                                                        std::string& error) {
    if (!CheckKey(key, error)) return nullptr;
    std::vector<std::string> tried;
    std::optional<std::string> path = FindFile(assets, {"config/" + std::string(key) + ".json"}, tried);
    if (!path) {
        error = "no file config/" + std::string(key) + ".json (" + TriedList(tried) + ")";
        return nullptr;
    }
    auto asset = std::make_shared<TextAsset>();
    asset->key = std::string(key);
    asset->path = *path;
    if (!assets.ReadFile(*path, asset->text)) {
        error = "cannot read " + *path;
        return nullptr;
    }
    return asset;
}

// Every root that has the atlas folder contributes its sprites; a root searched earlier (the
// overlay first) replaces same-named sprites of the roots after it and may add sprites of its own.
std::shared_ptr<SpriteAtlas> AssetTraits<SpriteAtlas>::Load(const AssetSystem& assets, std::string_view key,
                                                            std::string& error) {
    if (!CheckKey(key, error)) return nullptr;
    const std::string relative = "atlases/" + std::string(key);
    const std::vector<std::string>& roots = assets.Roots();
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name = std::string(key);
    std::vector<std::string> tried;
    bool found = false;
    for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
        fs::path folder = fs::path(*root) / relative;
        tried.insert(tried.begin(), folder.string() + "/");
        if (!IsFolder(folder)) continue;
        found = true;
        atlas->folder = folder.string();
        for (auto& [name, file] : SpriteFiles(folder)) {
            Sprite sprite;
            sprite.atlas = atlas->name;
            sprite.name = name;
            sprite.path = file.string();
            ImageSize size;
            std::string sizeError;
            if (ReadImageFileSize(sprite.path, size, sizeError)) {
                sprite.width = size.width;
                sprite.height = size.height;
            } else {
                Log::Error("sprite \"" + name + "\" of atlas \"" + atlas->name + "\": " + sprite.path + ": " +
                           sizeError + "; it has no native size");
            }
            atlas->sprites[name] = std::move(sprite);
        }
    }
    if (!found) {
        error = "no folder " + relative + "/ (" + TriedList(tried) + ")";
        return nullptr;
    }
    return atlas;
}

std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Load(const AssetSystem& assets, std::string_view key,
                                                        std::string& error) {
    if (!CheckKey(key, error)) return nullptr;
    const std::string base = "audio/" + std::string(key);
    std::vector<std::string> tried;
    // The game ships Ogg Vorbis; a WAVE file (an overlay's, say) serves as well.
    std::optional<std::string> path = FindFile(assets, {base + ".ogg", base + ".wav"}, tried);
    if (!path) {
        error = "no file " + base + ".ogg or .wav (" + TriedList(tried) + ")";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->key = std::string(key);
    clip->path = *path;
    return clip;
}

}  // namespace eng
