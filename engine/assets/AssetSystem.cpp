/*
 * Finds files under an ordered list of roots and runs queued loads on later frames. Resolve takes
 * the first root that has the path, so the order of m_roots decides which file wins, and
 * m_hasOverlay tells whether the front root is an overlay. Loads wait in m_pending until
 * CompletePending or CompleteAll runs them.
 */
#include "engine/assets/AssetSystem.h"

#include <filesystem>

#include "BuildPaths.h"
#include "engine/base/Log.h"
#include "engine/base/TextFile.h"
#include "engine/time/Time.h"

namespace eng {

AssetSystem& AssetSystem::Instance() {
    static AssetSystem assets;
    static bool initialised = false;
    if (!initialised) {
        initialised = true;
        assets.m_roots = {SC_BUILD_ASSETS, SC_SOURCE_ASSETS};
    }
    return assets;
}

void AssetSystem::SetRoots(std::vector<std::string> roots) {
    // With the flag cleared, the next SetOverlay adds a root in front and doesn't overwrite the
    // first of these.
    m_roots = std::move(roots);
    m_hasOverlay = false;
}

void AssetSystem::SetOverlay(std::string dir) {
    // Overlays don't stack: with roots A and B, setting X gives X, A, B, and then setting Y gives
    // Y, A, B.
    if (m_hasOverlay && !m_roots.empty())
        m_roots.front() = std::move(dir);
    else
        m_roots.insert(m_roots.begin(), std::move(dir));
    m_hasOverlay = true;
}

std::optional<std::string> AssetSystem::Resolve(std::string_view relative) const {
    for (const std::string& root : m_roots) {
        std::filesystem::path p = std::filesystem::path(root) / std::string(relative);
        // With the error code, exists doesn't throw; a path that can't be examined counts as
        // absent and the next root is tried.
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    return std::nullopt;
}

std::optional<std::string> AssetSystem::ResolveShipped(std::string_view relative) const {
    for (size_t i = m_hasOverlay ? 1 : 0; i < m_roots.size(); ++i) {
        std::filesystem::path p = std::filesystem::path(m_roots[i]) / std::string(relative);
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) return p.string();
    }
    return std::nullopt;
}

bool AssetSystem::ReadFile(const std::string& path, std::string& out, std::string& error) const {
    return TextFile::Read(path, out, error);
}

void AssetSystem::Release(std::string_view) {}

unsigned long long AssetSystem::CurrentFrame() {
    return Time::frameCount;
}

void AssetSystem::CompletePending() {
    unsigned long long now = CurrentFrame();
    // Callbacks may request more loads; those wait for a later frame.
    std::vector<Request> due;
    std::vector<Request> later;
    for (Request& r : m_pending)
        (r.frame < now ? due : later).push_back(std::move(r));
    // m_pending must be settled before any callback runs, since a callback may add to it through
    // LoadAsync.
    m_pending = std::move(later);
    for (Request& r : due)
        r.run();
}

void AssetSystem::CompleteAll() {
    // Swapping the list out lets callbacks queue more loads during the loop; the outer loop then
    // runs those too, until none are left.
    while (!m_pending.empty()) {
        std::vector<Request> due;
        due.swap(m_pending);
        for (Request& r : due)
            r.run();
    }
}

void AssetSystem::ReportFailure(const char* kind, std::string_view key, const std::string& error) const {
    Log::Error(std::string("cannot load ") + kind + " \"" + std::string(key) + "\": " + error);
}

}  // namespace eng
