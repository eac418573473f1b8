#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/input/ScreenLayout.h"

// The command line of the game executable.
struct AppOptions {
    bool offscreen = false;        // draw without a display (software renderer)
    std::string screenshot;        // write a PNG of the last frame here, then quit
    int frames = -1;               // frames to run before the screenshot / quit (-1: until quit)
    std::optional<uint64_t> seed;  // every random draw from this seed
    std::string dataDir;           // where the settings store lives
    std::string assetsOverlay;     // files here replace the shipped ones
    int battle = 0;                // start straight into this level (developer's quick start)
    bool automation = false;       // JSON commands on standard input, answers on standard output
    std::string record;            // write the seed and every input with its frame
    std::string replay;            // play a recording back in fixed step
    bool fixedStep = false;
    bool console = false;        // the QA debug console (F1) in the window
    int width = 0, height = 0;   // initial window size in pixels
    eng::ScreenInsets safeArea;  // the safe area's insets, window pixels
    bool timeStart = false;      // tap the start button every frame; report the first that took it
    std::string verifyReplay;    // play a daily challenge's replay headless and check its score
    std::string date;            // the day of the daily challenge, "YYYY-MM-DD" (tests)

    // Parses argv; on a bad argument returns nothing and sets `error`.
    static std::optional<AppOptions> Parse(int argc, char** argv, std::string& error);
    static const char* Usage();
};
