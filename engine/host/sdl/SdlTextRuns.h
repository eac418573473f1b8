#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/sdl/SdlTexturePages.h"

namespace eng {

// The text runs a renderer keeps: each by its text, pixel size, wrap width and weight, with its
// lines and their regions in the texture pages. The runs live in a pool found through an index of
// open addressing, and a run dropped leaves its strings and lists to the next run made, so that
// finding, making and dropping runs allocates nothing once the pool has seen the texts drawn. The
// pool holds `capacity` runs and grows only when more are asked for at once.
class SdlTextRuns {
public:
    struct Key {
        std::string_view text;
        int pixelSize = 0;
        float wrapWidth = 0;
        bool bold = false;
    };
    struct Line {
        SdlTexturePages::Region region;  // no texture for a blank line
        int width = 0, height = 0;       // pixels
    };
    struct Run {
        std::string text;
        int pixelSize = 0;
        float wrapWidth = 0;
        bool bold = false;
        std::vector<std::string> lines;
        std::vector<Line> rendered;
        uint64_t lastUsed = 0;
        bool live = false;
    };

    explicit SdlTextRuns(size_t capacity);

    // The run kept for the key, or null.
    Run* Find(const Key& key);
    // A new run for the key (not yet kept): no regions, and lines left by an earlier run, to be
    // written over (TextMeasurer::Lines into them keeps their room).
    Run& Add(const Key& key);
    // Drops the run; its regions must have been given back.
    void Remove(Run& run);
    size_t Size() const { return m_size; }
    // Calls `each` with every run kept; it may remove the run it is given.
    template <class Each>
    void ForEach(Each each) {
        for (Run& run : m_runs)
            if (run.live) each(run);
    }

private:
    static size_t Hash(const Key& key);
    static bool Same(const Run& run, const Key& key);
    // The index's place holding the run, or of the empty place where the search ended.
    size_t Probe(const Key& key) const;
    void Grow();

    std::vector<Run> m_runs;
    std::vector<int> m_idle;   // runs not kept, ready for reuse
    std::vector<int> m_index;  // run numbers by hash, -1 where empty; a power of two, twice the runs
    size_t m_size = 0;
};

}  // namespace eng
