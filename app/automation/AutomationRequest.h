#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Math.h"

// A command that cannot be carried out; its message is the answer's error.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One line of the automation protocol read into a request, and the readers of its arguments.
// Every fault is thrown as a CommandError whose message names the argument.
class AutomationRequest {
public:
    AutomationRequest() = delete;

    // Parses `line` into `request`, copies its "id" (if any) into `answer` and returns the command
    // name. A line that is not JSON, nests too deeply or is too long is "malformed"; a request that
    // is not an object, or has no text "cmd", is refused as well.
    static std::string Read(std::string_view line, nlohmann::json& request, nlohmann::json& answer);

    static const nlohmann::json& Arg(const nlohmann::json& request, const char* name);
    // A whole number (3 or 3.0); `fallback` when the argument is absent and not `required`.
    static long long WholeNumber(const nlohmann::json& request, const char* name, long long fallback,
                                 bool required);
    static float Real(const nlohmann::json& request, const char* name);
    static std::string Text(const nlohmann::json& request, const char* name);
    static bool Flag(const nlohmann::json& request, const char* name, bool fallback, bool required);
    // The canvas point given by "x" and "y".
    static eng::Vec2 Point(const nlohmann::json& request);
};
