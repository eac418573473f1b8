#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// The game's log: information, warning and error lines, written through spdlog.
// Recent lines are also kept so that tests and the automation driver can read them.
class Log {
public:
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    struct Line {
        LogLevel level;
        std::string text;
    };
    // Lines written since the last call (at most the last few thousand).
    static std::vector<Line> TakeRecent();
    // True when a line containing `needle` was written since the last TakeRecent.
    static bool Contains(std::string_view needle);
    // Silence console output (tests); lines are still kept.
    static void SetQuiet(bool quiet);
    // Send console output to standard error (the automation driver owns standard output).
    static void UseStderr();
};

}  // namespace eng
