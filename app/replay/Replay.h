#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/store/SettingsStore.h"

// The replay file: what a run starts from (the seed, the level of a quick start, the player's
// saved settings) and every input of the run with the frame it belongs to, one JSON object a line:
//   {"replay": 1, "seed": 7, "battle": 0, "store": [{"key": "coin", "kind": "Float", "value": 20}]}
//   {"frame": 95, "press": [12.5, 640]}
//   {"frame": 95, "release": [12.5, 640]}
//   {"frame": 180, "inStep": true, "debug": "weather Rain"}
//   {"frame": 600, "end": true}
// A daily challenge's scored run is recorded from its start: its header also names the day, the
// tables' hash, the battle logic's version and the frame the run started at, and its end line
// carries what the run claims (score, kills, won):
//   {"replay": 1, "seed": 99, "battle": 0, "store": [...],
//    "daily": {"date": "2027-01-03", "rules": "a1b2...", "logic": 1, "start": 240,
//              "screen": [390, 844, 47, 0, 34, 0]}}   (width, height, safe-area top/right/bottom/left)
//   {"frame": 5400, "end": true, "claim": {"score": 830, "kills": 83, "won": false,
//                                          "digest": "9f1c..."}}
// An input of frame F was given just before frame F began (the automation driver gives its inputs
// between frames), or, marked "inStep", in frame F's input step (the window's events, the
// console); a replay gives it back at the same point. Canvas points and values are written as
// doubles so that they read back bit for bit.
class Replay {
public:
    Replay() = delete;

    static constexpr int kVersion = 1;

    // The screen the run was played on (window pixels): the widgets that follow its edges, and so
    // the canvas points of the taps on them, depend on it.
    struct Screen {
        float width = 0, height = 0;
        float top = 0, right = 0, bottom = 0, left = 0;  // the safe area's insets
    };
    struct Daily {
        std::string date;              // "YYYY-MM-DD"
        std::string rules;             // the tables' hash
        int logic = 0;                 // the battle logic's version
        uint64_t start = 0;            // the frame the run started at
        std::optional<Screen> screen;  // none: the reference canvas (headless)
    };
    struct Claim {
        int score = 0;
        int kills = 0;
        bool won = false;
        std::string digest;  // the run's course (empty: not claimed)
    };
    struct Header {
        uint64_t seed = 0;
        int battle = 0;  // the quick-start level, 0 for none
        std::vector<eng::SettingsStore::Entry> store;
        std::optional<Daily> daily;
        std::optional<Claim> claim;  // read from the end line
    };

    struct Input {
        enum class Kind {
            Press,    // point
            Move,     // point
            Release,  // point
            Cancel,   // the pointer was lost
            Wheel,    // point, value = steps
            Text,     // text typed or committed into the focused field
            Compose,  // text = the input method's composition
            Backspace,
            Return,
            Type,        // path, text, flag = submit
            Slide,       // path, value
            Toggle,      // path, flag = on
            Scroll,      // path, value = dy
            Debug,       // text = the debug command line
            Ad,          // text = the house ad's next outcome
            Back,        // the back key (Escape, the phone's back key)
            Background,  // the game went to the background (or its window was minimised)
        };
        uint64_t frame = 0;
        bool inStep = false;  // given in the frame's input step, not before the frame
        Kind kind = Kind::Press;
        eng::Vec2 point;
        float value = 0;
        bool flag = false;
        std::string text;
        std::string path;
    };

    static std::string HeaderLine(const Header& header);
    static std::string InputLine(const Input& input);
    static std::string EndLine(uint64_t frame, const std::optional<Claim>& claim = std::nullopt);

    // Reads a whole file; on a fault returns false with the line number in `error`.
    static bool ReadFile(const std::string& file, Header& header, std::vector<Input>& inputs,
                         uint64_t& endFrame, std::string& error);
    // A store in memory holding exactly the recorded entries (a replay never touches the player's file).
    static std::unique_ptr<eng::SettingsStore> MakeStore(const Header& header);
};
