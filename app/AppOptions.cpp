/*
 * Turns the command line into an AppOptions, or into an error text when an argument is wrong.
 * Parse walks argv once, from left to right, and two local lambdas fetch an option's value and
 * move the loop past it. The first bad argument ends the parse, and a repeated option overwrites
 * what the earlier one set. Settings that follow from other options are filled in only after the
 * loop, so the order on the command line does not matter to them.
 */
#include "app/AppOptions.h"

#include <cstdlib>
#include <string_view>

#include "engine/base/DateText.h"

namespace {

// The whole text must be a decimal number: strtoll stops at the first character it cannot use, so
// "90" ends at the terminator and passes, while "90f" stops at 'f' and fails. A sign is accepted,
// so callers check ranges themselves. `out` may be written even when the result is false.
bool ToInt(std::string_view text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll needs a terminated string, which a string_view does not promise, so the text is
    // copied first.
    std::string s(text);
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0';
}

}  // namespace

// One literal joined from adjacent strings. Parse does not read it, so a new option has to be
// added in both places.
const char* AppOptions::Usage() {
    return "usage: shoucheng [options]\n"
           "  --offscreen             draw without a display (software renderer)\n"
           "  --screenshot FILE       write a PNG of what the player sees, then quit\n"
           "  --frames N              frames to run first (default 90 with --screenshot)\n"
           "  --seed N                take every random draw from this seed\n"
           "  --data-dir DIR          where the player's progress is kept\n"
           "  --assets-overlay DIR    files found here replace the shipped ones\n"
           "  --battle N              start straight into level N\n"
           "  --automation            JSON commands on standard input (see docs/automation.md)\n"
           "  --record FILE           record the seed and every input\n"
           "  --replay FILE           play a recording back\n"
           "  --fixed-step            every frame lasts exactly 1/60 s\n"
           "  --console               enable the debug console (F1)\n"
           "  --size WxH              initial window size in pixels\n"
           "  --safe-area T,R,B,L     the screen's safe-area insets in window pixels (as a\n"
           "                          notched phone's), top, right, bottom, left\n"
           "  --time-start            tap the start button in every frame, print when it first\n"
           "                          starts the battle, then quit (the start-up bench)\n"
           "  --verify-replay FILE    play a daily challenge's replay headless: print its date, its\n"
           "                          score and whether that is what the file claims\n"
           "  --date YYYY-MM-DD       the day of the daily challenge (instead of today in UTC);\n"
           "                          with --verify-replay, the day the replay must be of\n";
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument as it stands, even one that begins with a dash, which is how
        // "--frames -1" gets through. `i` is captured by reference, so the loop does not see the
        // value again as an option.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // On failure `error` is already set, by value() or here, so callers only return nullopt.
        auto number = [&](long long& out) {
            std::string text;
            if (!value(text)) return false;
            if (!ToInt(text, out)) {
                error = std::string(a) + " needs a whole number, not \"" + text + "\"";
                return false;
            }
            return true;
        };
        long long n = 0;
        if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--frames") {
            if (!number(n)) return std::nullopt;
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!number(n)) return std::nullopt;
            // The number is read as signed and then converted, so -1 becomes 18446744073709551615.
            // The field is optional because 0 is a seed too; without one GameSession seeds from
            // the clock.
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--assets-overlay") {
            if (!value(o.assetsOverlay)) return std::nullopt;
        } else if (a == "--battle") {
            if (!number(n)) return std::nullopt;
            o.battle = static_cast<int>(n);
        } else if (a == "--automation") {
            o.automation = true;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else if (a == "--fixed-step") {
            o.fixedStep = true;
        } else if (a == "--console") {
            o.console = true;
        } else if (a == "--verify-replay") {
            if (!value(o.verifyReplay)) return std::nullopt;
        } else if (a == "--date") {
            if (!value(o.date)) return std::nullopt;
            eng::DateTime day;
            // The length check holds the text to exactly ten characters. `day` only proves that
            // the text parses; the text itself is what is kept.
            if (o.date.size() != 10 || !eng::ParseDateText(o.date, day)) {
                error = "--date needs a day as YYYY-MM-DD, not \"" + o.date + "\"";
                return std::nullopt;
            }
        } else if (a == "--time-start") {
            o.timeStart = true;
        } else if (a == "--size") {
            std::string text;
            if (!value(text)) return std::nullopt;
            size_t x = text.find('x');
            long long w = 0, h = 0;
            // "800x600" splits at index 3 into "800" and "600". "800x" fails on the empty second
            // half, and "800x600x2" because "600x2" is not a number. The npos test must come
            // first, as the substr calls rely on a real position.
            if (x == std::string::npos || !ToInt(text.substr(0, x), w) || !ToInt(text.substr(x + 1), h)) {
                error = "--size needs WIDTHxHEIGHT";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--safe-area") {
            std::string text;
            if (!value(text)) return std::nullopt;
            long long sides[4] = {};
            size_t start = 0;
            bool ok = true;
            for (int side = 0; side < 4 && ok; ++side) {
                // The first three sides end at a comma and the last takes all the rest. For
                // "44,0,34,0" the pieces start at 0, 3, 5 and 8. In "1,2,3,4,5" the last piece is
                // "4,5", which ToInt refuses.
                size_t end = side < 3 ? text.find(',', start) : text.size();
                ok = end != std::string::npos && ToInt(text.substr(start, end - start), sides[side]) &&
                     sides[side] >= 0 && sides[side] <= 100000;
                start = end + 1;
            }
            if (!ok || text.find(',', start - 1) != std::string::npos) {
                error = "--safe-area needs TOP,RIGHT,BOTTOM,LEFT (window pixels, not negative)";
                return std::nullopt;
            }
            o.safeArea = {static_cast<float>(sides[0]), static_cast<float>(sides[1]),
                          static_cast<float>(sides[2]), static_cast<float>(sides[3])};
        } else if (a == "--help" || a == "-h") {
            // No result with an empty error means that help was asked for; the bad arguments above
            // set a message.
            error = "";
            return std::nullopt;
        } else {
            error = "unknown option " + std::string(a);
            return std::nullopt;
        }
    }
    // Only a negative count is replaced, so "--frames 0" with a screenshot stays 0.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 90;
    if (o.automation || !o.replay.empty() || !o.record.empty()) o.fixedStep = true;
    return o;
}
