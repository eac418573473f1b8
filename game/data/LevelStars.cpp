/*
 * Rates a victory and keeps each level's best rating in one shared list, where level 1 sits at
 * index 0. Keep raises an entry and never lowers it; Text and Read turn the list into digits and
 * back, so "302" means three stars on level 1, none on level 2 and two on level 3.
 */
#include "game/data/LevelStars.h"

#include <numeric>

int LevelStars::ForVictory(float hpLeft, float hpFull) {
    if (hpFull <= 0) return kMaxStars;
    // In double precision, so that exactly 90 % of any wall counts as 90 %.
    double left = static_cast<double>(hpLeft), full = static_cast<double>(hpFull);
    // Multiplied out instead of divided: of 100 hit points, 90 left gives 900 >= 900.
    if (left * 10 >= full * 9) return 3;
    if (left * 2 >= full) return 2;
    return 1;
}

int LevelStars::Best(int level) {
    if (level < 1 || static_cast<size_t>(level) > best.size()) return 0;
    return best[static_cast<size_t>(level - 1)];
}

int LevelStars::Total() {
    return std::accumulate(best.begin(), best.end(), 0);
}

bool LevelStars::Keep(int level, int stars) {
    if (level < 1 || stars <= Best(level)) return false;
    if (stars > kMaxStars) stars = kMaxStars;
    // Levels skipped on the way get 0, so a first win on level 3 makes three entries.
    if (static_cast<size_t>(level) > best.size()) best.resize(static_cast<size_t>(level), 0);
    best[static_cast<size_t>(level - 1)] = static_cast<int8_t>(stars);
    return true;
}

std::string LevelStars::Text() {
    std::string text;
    text.reserve(best.size());
    for (int8_t s : best)
        text += static_cast<char>('0' + s);
    return text;
}

bool LevelStars::Read(const std::string& text, int maxLevels, std::string& error) {
    if (text.size() > static_cast<size_t>(maxLevels)) {
        error = "more than " + std::to_string(maxLevels) + " levels";
        return false;
    }
    std::vector<int8_t> read;
    read.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c < '0' || c > '0' + kMaxStars) {
            error = "level " + std::to_string(i + 1) + " has no star count 0 to 3";
            return false;
        }
        read.push_back(static_cast<int8_t>(c - '0'));
    }
    // Replaced only once every digit has passed.
    best = std::move(read);
    return true;
}
