/*
 * Keeps textures in a fixed hash table where a key may sit only in eight neighbouring places. Find
 * records an unknown key without a texture, so a later Find reports it as seen, and Keep then
 * hangs a texture on that record. Entries are emptied through Forget, which takes their pixels off
 * m_pixels as well. Keep does not test the budget, so HasRoom has to be asked first.
 */
#include "engine/host/sdl/SdlTurnedParts.h"

#include <SDL.h>

namespace eng {

namespace {

constexpr size_t kPlaces = 8192;       // a power of two
constexpr size_t kProbe = 8;           // places a part may take, from the one its hash names
constexpr uint64_t kSweepEvery = 60;   // frames
constexpr uint64_t kKeepFrames = 120;  // a part not drawn for this long is let go

size_t Hash(const SdlTurnedParts::Key& k) {
    uint64_t h = 1469598103934665603ull;
    for (int64_t v :
         {int64_t{k.slot}, int64_t{k.generation}, int64_t{k.srcX}, int64_t{k.srcY}, int64_t{k.srcW},
          int64_t{k.srcH}, int64_t{k.width}, int64_t{k.height}, int64_t{k.angle}, int64_t{k.flip}}) {
        h ^= static_cast<uint64_t>(v);
        h *= 1099511628211ull;
    }
    // The table index is the low 13 bits, so higher bits are folded down into them.
    return static_cast<size_t>(h ^ (h >> 29));
}

}  // namespace

SdlTurnedParts::SdlTurnedParts(int64_t budgetPixels) : m_table(kPlaces), m_budget(budgetPixels) {}

SdlTurnedParts::~SdlTurnedParts() {
    Clear();
}

void SdlTurnedParts::Forget(Entry& entry) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    m_pixels -= entry.pixels;
    entry = Entry{};
}

void SdlTurnedParts::Clear() {
    for (Entry& entry : m_table)
        Forget(entry);
}

SdlTurnedParts::Entry* SdlTurnedParts::Slot(const Key& key) {
    size_t first = Hash(key);
    // An unused place does not end the search: Forget leaves gaps in front of entries that are
    // still held.
    for (size_t i = 0; i < kProbe; ++i) {
        Entry& e = m_table[(first + i) & (kPlaces - 1)];
        if (e.used && e.key == key) return &e;
    }
    return nullptr;
}

SDL_Texture* SdlTurnedParts::Find(const Key& key, bool& seenBefore) {
    if (Entry* e = Slot(key)) {
        e->lastUsed = m_frame;
        seenBefore = true;
        if (e->texture)
            ++hits;
        else
            ++misses;
        return e->texture;
    }
    ++misses;
    seenBefore = false;
    // The part takes a free place near its hash, else the one drawn longest ago there.
    size_t first = Hash(key);
    Entry* oldest = nullptr;
    for (size_t i = 0; i < kProbe; ++i) {
        Entry& e = m_table[(first + i) & (kPlaces - 1)];
        if (!e.used) {
            oldest = &e;
            break;
        }
        if (!oldest || e.lastUsed < oldest->lastUsed) oldest = &e;
    }
    Forget(*oldest);
    oldest->key = key;
    oldest->used = true;
    oldest->lastUsed = m_frame;
    return nullptr;
}

void SdlTurnedParts::Keep(const Key& key, SDL_Texture* texture, int64_t pixels) {
    Entry* e = Slot(key);
    if (!e) {
        SDL_DestroyTexture(texture);
        return;
    }
    if (e->texture) Forget(*e);
    // Forget has wiped the whole entry, key included, so all of it is set again.
    e->key = key;
    e->used = true;
    e->lastUsed = m_frame;
    e->texture = texture;
    e->pixels = pixels;
    m_pixels += pixels;
}

void SdlTurnedParts::NewFrame() {
    ++m_frame;
    if (m_frame % kSweepEvery != 0) return;
    // A part last drawn in frame 60 is idle for exactly 120 at frame 180 and stays; it goes at
    // 240.
    for (Entry& e : m_table)
        if (e.used && m_frame - e.lastUsed > kKeepFrames) Forget(e);
}

}  // namespace eng
