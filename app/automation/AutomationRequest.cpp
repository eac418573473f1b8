/*
 * Reads one protocol line into a JSON request and hands out its arguments with their types
 * checked. Read comes first, because the other methods look up members of the object it fills. The
 * typed readers fetch their value through Arg, so a missing argument gets the same message
 * everywhere, and each then adds its own type check.
 */
#include "app/automation/AutomationRequest.h"

#include <climits>
#include <cmath>

#include "engine/base/JsonText.h"

using nlohmann::json;

std::string AutomationRequest::Read(std::string_view line, json& request, json& answer) {
    std::string fault;
    if (!eng::JsonText::Parse(line, request, fault)) throw CommandError("malformed line: " + fault);
    if (!request.is_object()) throw CommandError("a command is a JSON object");
    // The depth limit of the parse keeps this copy (and the answer's printing) shallow.
    if (auto id = request.find("id"); id != request.end()) answer["id"] = *id;
    auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->is_string()) throw CommandError("missing \"cmd\"");
    return cmd->get<std::string>();
}

// The reference points into the request, which must stay alive and unchanged while it is used.
const json& AutomationRequest::Arg(const json& request, const char* name) {
    auto it = request.find(name);
    if (it == request.end()) throw CommandError(std::string("missing \"") + name + "\"");
    return *it;
}

long long AutomationRequest::WholeNumber(const json& request, const char* name, long long fallback,
                                         bool required) {
    // The fallback stands in for an absent argument alone; one that is present with the wrong
    // type, null included, still throws.
    if (!required && !request.contains(name)) return fallback;
    long long n = 0;
    switch (eng::JsonText::ReadInteger(Arg(request, name), LLONG_MIN, LLONG_MAX, true, n)) {
        case eng::JsonText::Integer::Ok:
            return n;
        case eng::JsonText::Integer::OutOfRange:
            throw CommandError(std::string("\"") + name + "\" is " +
                               eng::JsonText::OutOfRange(LLONG_MIN, LLONG_MAX));
        // This case leaves the switch for the throw below it, so the function never returns an
        // unread n.
        case eng::JsonText::Integer::NotInteger:
            break;
    }
    throw CommandError(std::string("\"") + name + "\" must be a whole number");
}

float AutomationRequest::Real(const json& request, const char* name) {
    const json& v = Arg(request, name);
    if (!v.is_number()) throw CommandError(std::string("\"") + name + "\" must be a number");
    double d = v.get<double>();
    // Checked on the double, before the value is narrowed to float.
    if (!std::isfinite(d)) throw CommandError(std::string("\"") + name + "\" must be finite");
    return static_cast<float>(d);
}

std::string AutomationRequest::Text(const json& request, const char* name) {
    const json& v = Arg(request, name);
    if (!v.is_string()) throw CommandError(std::string("\"") + name + "\" must be text");
    return v.get<std::string>();
}

bool AutomationRequest::Flag(const json& request, const char* name, bool fallback, bool required) {
    if (!required && !request.contains(name)) return fallback;
    const json& v = Arg(request, name);
    if (!v.is_boolean()) throw CommandError(std::string("\"") + name + "\" must be true or false");
    return v.get<bool>();
}

eng::Vec2 AutomationRequest::Point(const json& request) {
    // Braced initialisers run left to right, so when both are missing the error names "x".
    return {Real(request, "x"), Real(request, "y")};
}
