#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A text file loaded by key (the configuration tables).
struct TextAsset {
    std::string key;
    std::string path;
    std::string text;
};

// One picture of an atlas: an SVG (or PNG) file and its native size in canvas units.
struct Sprite {
    std::string atlas;
    std::string name;
    std::string path;
    float width = 0;
    float height = 0;
};

// A folder of sprites, addressed by sprite name.
class SpriteAtlas {
public:
    std::string name;
    std::string folder;
    std::map<std::string, Sprite, std::less<>> sprites;
    const Sprite* Find(std::string_view spriteName) const {
        auto it = sprites.find(spriteName);
        return it == sprites.end() ? nullptr : &it->second;
    }
};

// A sound clip file; the audio backend decodes it on first play.
struct AudioClip {
    std::string key;
    std::string path;
};

// How an asset type maps to files: specialised next to each type
// (TextAsset, SpriteAtlas, AudioClip here; Template in engine/scene; RigData in engine/anim).
//   static constexpr const char* kKind;   // for messages
//   static std::shared_ptr<T> Load(const AssetSystem&, std::string_view key, std::string& error);
template <class T>
struct AssetTraits;

// The asynchronous asset system: assets are loaded by key, and a load requested in one frame is
// delivered on the main thread in a later frame (step 4 of the frame). Keys map to files by folder:
// config tables "config/<key>.json", templates "templates/<key>.json", atlases "atlases/<key>/",
// audio clips "audio/<key>.ogg" (or .wav), rigs "rigs/<key>.json", under each search root in turn (an overlay
// folder first, then the built assets, then the source assets). A failed load delivers nothing
// (nullptr) and writes an error line naming the key, the file and the reason.
class AssetSystem {
public:
    static AssetSystem& Instance();

    // Search roots, searched in order. The default is the built assets then the source assets.
    void SetRoots(std::vector<std::string> roots);
    // Puts `dir` first (the --assets-overlay folder).
    void SetOverlay(std::string dir);
    const std::vector<std::string>& Roots() const { return m_roots; }
    // The first existing file for a path relative to the roots ("config/waveInfo.json").
    std::optional<std::string> Resolve(std::string_view relative) const;
    // Like Resolve but skipping the overlay (files that an overlay must not replace).
    std::optional<std::string> ResolveShipped(std::string_view relative) const;
    bool ReadFile(const std::string& path, std::string& out) const;

    template <class T>
    void LoadAsync(std::string key, std::function<void(std::shared_ptr<T>)> done) {
        Request r;
        r.key = std::move(key);
        r.frame = CurrentFrame();
        r.run = [this, key = r.key, done = std::move(done)]() {
            std::string error;
            std::shared_ptr<T> asset = AssetTraits<T>::Load(*this, key, error);
            if (!asset) ReportFailure(AssetTraits<T>::kKind, key, error);
            if (done) done(std::move(asset));
        };
        m_pending.push_back(std::move(r));
    }
    // Synchronous load, for tools and tests.
    template <class T>
    std::shared_ptr<T> LoadNow(std::string_view key) {
        std::string error;
        std::shared_ptr<T> asset = AssetTraits<T>::Load(*this, key, error);
        if (!asset) ReportFailure(AssetTraits<T>::kKind, key, error);
        return asset;
    }
    // Gives a text asset back; assets here are plain files, so this only forgets nothing.
    void Release(std::string_view key);

    // Frame step 4: delivers every load requested in an earlier frame, in request order.
    void CompletePending();
    // Delivers every pending load now, whatever frame it was requested in (tools, tests).
    void CompleteAll();
    size_t PendingCount() const { return m_pending.size(); }
    void DropPending() { m_pending.clear(); }

private:
    struct Request {
        std::string key;
        unsigned long long frame = 0;
        std::function<void()> run;
    };
    static unsigned long long CurrentFrame();
    void ReportFailure(const char* kind, std::string_view key, const std::string& error) const;

    std::vector<std::string> m_roots;
    bool m_hasOverlay = false;
    std::vector<Request> m_pending;
};

template <>
struct AssetTraits<TextAsset> {
    static constexpr const char* kKind = "text asset";
    static std::shared_ptr<TextAsset> Load(const AssetSystem& assets, std::string_view key,
                                           std::string& error);
};
template <>
struct AssetTraits<SpriteAtlas> {
    static constexpr const char* kKind = "sprite atlas";
    static std::shared_ptr<SpriteAtlas> Load(const AssetSystem& assets, std::string_view key,
                                             std::string& error);
};
template <>
struct AssetTraits<AudioClip> {
    static constexpr const char* kKind = "audio clip";
    static std::shared_ptr<AudioClip> Load(const AssetSystem& assets, std::string_view key,
                                           std::string& error);
};

}  // namespace eng
