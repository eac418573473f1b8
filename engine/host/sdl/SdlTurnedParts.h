#pragma once
#include <cstdint>
#include <vector>

struct SDL_Texture;

namespace eng {

// The turned parts the software renderer keeps: a part of a page drawn at one size, turned and
// mirrored one way, as a texture of its own to be copied upright. A part is kept the second time
// it is met (troops of a type share their poses), so that a pose seen once costs one turned copy
// and nothing more. The table has a fixed number of places and the textures a budget of pixels:
// a part not drawn for a while gives its place and pixels back, and over the budget a part is
// turned as it is drawn. Finding and keeping allocate nothing.
class SdlTurnedParts {
public:
    // The part: its picture's place in the pages (slot and generation), its rectangle there, the
    // drawn width and height, the angle in hundredths of a degree, SDL's flip.
    struct Key {
        int slot = -1;
        uint32_t generation = 0;
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0, width = 0, height = 0;
        long angle = 0;
        int flip = 0;
        bool operator==(const Key&) const = default;
    };

    explicit SdlTurnedParts(int64_t budgetPixels);
    ~SdlTurnedParts();
    SdlTurnedParts(const SdlTurnedParts&) = delete;
    SdlTurnedParts& operator=(const SdlTurnedParts&) = delete;

    // The kept texture of the part, or null; `seenBefore` tells whether it was met before (and so
    // is worth keeping).
    SDL_Texture* Find(const Key& key, bool& seenBefore);
    // Room for a texture of `pixels` within the budget.
    bool HasRoom(int64_t pixels) const { return m_pixels + pixels <= m_budget; }
    // Keeps the part's texture (owned from now on); the part was just looked up with Find.
    void Keep(const Key& key, SDL_Texture* texture, int64_t pixels);
    // A frame begins; now and then the parts not drawn for a while are let go.
    void NewFrame();
    void SetBudget(int64_t pixels) { m_budget = pixels; }
    int64_t Budget() const { return m_budget; }
    int64_t Pixels() const { return m_pixels; }
    // Lets every part go (the pages they were turned from are gone).
    void Clear();

    // Parts found kept, and parts turned as they were drawn, since the table was made.
    int64_t hits = 0, misses = 0;

private:
    struct Entry {
        Key key;
        SDL_Texture* texture = nullptr;
        int64_t pixels = 0;
        uint64_t lastUsed = 0;
        bool used = false;
    };
    Entry* Slot(const Key& key);
    void Forget(Entry& entry);

    std::vector<Entry> m_table;
    int64_t m_budget;
    int64_t m_pixels = 0;
    uint64_t m_frame = 1;
};

}  // namespace eng
