/*
 * Builds the JSON forms of engine values. Vectors, colours and the Writer's float properties all
 * pass through Number, so the rules for floats live in one place; canvas points are rounded
 * instead.
 */
#include "app/automation/AutomationJson.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/CharConv.h"

using nlohmann::json;

json AutomationJson::Number(float v) {
    // JSON has no literal for NaN or infinity, so they become null.
    if (!std::isfinite(v)) return nullptr;
    // The shortest text that reads back as this float, read as a double: the double that prints so.
    char text[32];
    // One byte is held back for the terminator that strtod needs.
    auto [end, ec] = eng::ToChars(text, text + sizeof text - 1, v);
    if (ec != std::errc()) return static_cast<double>(v);
    *end = '\0';
    double d = std::strtod(text, nullptr);
    // Whole values become integers, so 3.0f prints as 3. The 1e15 limit keeps the cast well inside
    // long long.
    if (d == std::floor(d) && std::fabs(d) < 1e15) return static_cast<long long>(d);
    return d;
}

json AutomationJson::Of(eng::Vec2 v) {
    return json::array({Number(v.x), Number(v.y)});
}

json AutomationJson::Of(eng::Vec3 v) {
    return json::array({Number(v.x), Number(v.y), Number(v.z)});
}

json AutomationJson::Of(eng::Color c) {
    return json::array({Number(c.r), Number(c.g), Number(c.b), Number(c.a)});
}

json AutomationJson::CanvasPoint(eng::Vec2 p) {
    // Adding 0.0 turns a negative zero into plain zero: -0.0001 would otherwise round to -0.0.
    auto round = [](float v) { return std::round(static_cast<double>(v) * 1000) / 1000 + 0.0; };
    return json::array({round(p.x), round(p.y)});
}

void AutomationJson::Writer::Set(std::string_view key, bool v) {
    m_out[std::string(key)] = v;
}
void AutomationJson::Writer::Set(std::string_view key, int v) {
    m_out[std::string(key)] = v;
}
void AutomationJson::Writer::Set(std::string_view key, float v) {
    m_out[std::string(key)] = Number(v);
}
void AutomationJson::Writer::Set(std::string_view key, std::string_view v) {
    m_out[std::string(key)] = std::string(v);
}
void AutomationJson::Writer::Set(std::string_view key, eng::Vec2 v) {
    m_out[std::string(key)] = Of(v);
}
void AutomationJson::Writer::Set(std::string_view key, eng::Vec3 v) {
    m_out[std::string(key)] = Of(v);
}
void AutomationJson::Writer::Set(std::string_view key, eng::Color v) {
    m_out[std::string(key)] = Of(v);
}
