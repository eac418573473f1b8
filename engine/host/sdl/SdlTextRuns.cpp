/*
 * Keeps text runs in a pool and finds them by linear probing in a table of run numbers. Add takes
 * an idle number, fills that run and enters it where Probe ends; Remove takes the entry out,
 * closes the gap and makes the number idle again. With no idle run left, Add has Grow double pool
 * and table, which may move the runs, so earlier pointers and references to them do not outlast
 * it.
 */
#include "engine/host/sdl/SdlTextRuns.h"

#include <functional>

namespace eng {

namespace {

// The room each run is made with: a line of a few dozen characters.
constexpr size_t kTextKept = 96;

}  // namespace

SdlTextRuns::SdlTextRuns(size_t capacity) {
    // At least one run, since Grow doubles the pool and twice nothing stays nothing.
    m_runs.resize(capacity == 0 ? 1 : capacity);
    for (Run& run : m_runs) {
        run.text.reserve(kTextKept);
        run.lines.resize(1);  // written over by the first run's line
        run.lines[0].reserve(kTextKept);
        run.rendered.reserve(2);
    }
    m_idle.reserve(m_runs.size());
    for (size_t i = m_runs.size(); i-- > 0;)
        m_idle.push_back(static_cast<int>(i));
    // For 3 runs this goes 2, 4, 8. The table is thus at most half full, and Probe ends at an
    // empty place when the key is absent.
    size_t places = 2;
    while (places < 2 * m_runs.size())
        places *= 2;
    m_index.assign(places, -1);
}

size_t SdlTextRuns::Hash(const Key& key) {
    size_t h = std::hash<std::string_view>{}(key.text);
    h ^= std::hash<int>{}(key.pixelSize) + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2);
    h ^= std::hash<float>{}(key.wrapWidth) + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2);
    return h ^ (key.bold ? 0x51ed270b27u : 0);
}

bool SdlTextRuns::Same(const Run& run, const Key& key) {
    return run.pixelSize == key.pixelSize && run.wrapWidth == key.wrapWidth && run.bold == key.bold &&
           run.text == key.text;
}

size_t SdlTextRuns::Probe(const Key& key) const {
    const size_t mask = m_index.size() - 1;
    size_t at = Hash(key) & mask;
    while (m_index[at] >= 0 && !Same(m_runs[static_cast<size_t>(m_index[at])], key))
        at = (at + 1) & mask;
    return at;
}

SdlTextRuns::Run* SdlTextRuns::Find(const Key& key) {
    int found = m_index[Probe(key)];
    return found < 0 ? nullptr : &m_runs[static_cast<size_t>(found)];
}

// A key already kept would have its place overwritten with the new number, leaving the older run
// live but out of Find's reach.
SdlTextRuns::Run& SdlTextRuns::Add(const Key& key) {
    if (m_idle.empty()) Grow();
    int number = m_idle.back();
    m_idle.pop_back();
    Run& run = m_runs[static_cast<size_t>(number)];
    run.text.assign(key.text);
    run.pixelSize = key.pixelSize;
    run.wrapWidth = key.wrapWidth;
    run.bold = key.bold;
    run.rendered.clear();
    run.lastUsed = 0;
    run.live = true;
    m_index[Probe(key)] = number;
    ++m_size;
    return run;
}

void SdlTextRuns::Remove(Run& run) {
    if (!run.live) return;
    Key key{run.text, run.pixelSize, run.wrapWidth, run.bold};
    const size_t mask = m_index.size() - 1;
    size_t hole = Probe(key);
    int number = m_index[hole];
    m_index[hole] = -1;
    // The runs after the hole in its cluster move back into it where their own place allows, so
    // that every search still ends at an empty place only past its run.
    for (size_t at = (hole + 1) & mask; m_index[at] >= 0; at = (at + 1) & mask) {
        const Run& other = m_runs[static_cast<size_t>(m_index[at])];
        size_t home = Hash({other.text, other.pixelSize, other.wrapWidth, other.bold}) & mask;
        // Movable when its home does not lie cyclically in (hole, at].
        bool between = hole <= at ? (home > hole && home <= at) : (home > hole || home <= at);
        // With the hole at 6 and `at` at 1 in a table of 8, a run whose home is 7 stays, as its
        // search never crosses 6; one whose home is 6 moves back.
        if (between) continue;
        m_index[hole] = m_index[at];
        m_index[at] = -1;
        hole = at;
    }
    run.live = false;
    run.rendered.clear();
    --m_size;
    m_idle.push_back(number);
}

void SdlTextRuns::Grow() {
    size_t old = m_runs.size();
    m_runs.resize(old * 2);
    for (size_t i = m_runs.size(); i-- > old;)
        m_idle.push_back(static_cast<int>(i));
    // The mask changes with the table's size, so the old places no longer hold and the live runs
    // are entered anew.
    m_index.assign(m_index.size() * 2, -1);
    const size_t mask = m_index.size() - 1;
    for (size_t i = 0; i < old; ++i)
        if (m_runs[i].live) {
            const Run& run = m_runs[i];
            size_t at = Hash({run.text, run.pixelSize, run.wrapWidth, run.bold}) & mask;
            while (m_index[at] >= 0)
                at = (at + 1) & mask;
            m_index[at] = static_cast<int>(i);
        }
}

}  // namespace eng
