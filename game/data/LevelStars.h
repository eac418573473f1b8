#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The stars of the campaign: what a victory earns by the wall's hit points left, and the best each
// level has earned so far. Stars pay nothing; they show how well a level was played. The best of
// every level is written with the rest of the player's state (DataSave, under "levelStars").
class LevelStars {
public:
    LevelStars() = delete;

    static constexpr int kMaxStars = 3;

    // The stars of a victory with `hpLeft` of the wall's `hpFull` hit points left: 3 with at least
    // 90 %, 2 with at least 50 %, 1 otherwise (a wall with no hit points to lose earns 3).
    static int ForVictory(float hpLeft, float hpFull);

    // The most stars level `level` has earned; 0 for a level never won since stars were counted.
    static int Best(int level);
    // The best stars of every level added up.
    static int Total();
    // Keeps `stars` as the best of `level` when they beat it; true when they did.
    static bool Keep(int level, int stars);

    // The stored form: one digit a level from level 1, "" when none has stars. Read gives false
    // (and the reason) for a text that is not such a list of at most `maxLevels` digits 0 to 3,
    // leaving the best as they were.
    static std::string Text();
    static bool Read(const std::string& text, int maxLevels, std::string& error);

    // No level has stars (a fresh program, tests).
    static void Clear() { best.clear(); }

private:
    static inline std::vector<int8_t> best;  // index: level - 1
};
