/*
 * Keeps each written line in a bounded in-memory queue and, unless quiet, hands it to a named
 * spdlog console logger. One state object, built on first use, is shared by all the functions: the
 * level helpers go through Write, while TakeRecent and Contains read the queue it fills.
 */
#include "engine/base/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>

namespace eng {
namespace {

constexpr size_t kKeptLines = 4000;

struct LogState {
    std::deque<Log::Line> recent;
    bool quiet = false;
    std::shared_ptr<spdlog::logger> logger;
};

LogState& State() {
    static LogState state;
    if (!state.logger) {
        state.logger = spdlog::stdout_color_mt("shoucheng");
        state.logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
    return state;
}

}  // namespace

// The line is queued before the quiet test, so silenced lines still reach TakeRecent and Contains.
// The 4001st line pushes out the oldest.
void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    s.recent.push_back({level, std::string(line)});
    if (s.recent.size() > kKeptLines) s.recent.pop_front();
    if (s.quiet) return;
    switch (level) {
        case LogLevel::Info:
            // The text is passed as an argument, not as the format, so braces in it are printed as
            // they stand.
            s.logger->info("{}", line);
            break;
        case LogLevel::Warning:
            s.logger->warn("{}", line);
            break;
        case LogLevel::Error:
            s.logger->error("{}", line);
            break;
    }
}

void Log::Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Log::Warning(std::string_view line) {
    Write(LogLevel::Warning, line);
}
void Log::Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

std::vector<Log::Line> Log::TakeRecent() {
    LogState& s = State();
    std::vector<Line> out(s.recent.begin(), s.recent.end());
    s.recent.clear();
    return out;
}

bool Log::Contains(std::string_view needle) {
    for (const Line& l : State().recent)
        if (l.text.find(needle) != std::string::npos) return true;
    return false;
}

void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

void Log::UseStderr() {
    LogState& s = State();
    // spdlog throws when a name is registered twice, so the old logger must be dropped first.
    spdlog::drop("shoucheng");
    s.logger = spdlog::stderr_color_mt("shoucheng");
    s.logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
}

}  // namespace eng
