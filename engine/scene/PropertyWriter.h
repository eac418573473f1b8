/*
 * Typed sinks for key and value pairs, one virtual Set for each kind of value, with the other
 * string forms funnelled into the string_view one.
 */
#pragma once
#include <string>
#include <string_view>

#include "engine/base/Math.h"

namespace eng {

// Receives a component's visible state, for the automation tree and debugging.
class PropertyWriter {
public:
    virtual ~PropertyWriter() = default;
    virtual void Set(std::string_view key, bool v) = 0;
    virtual void Set(std::string_view key, int v) = 0;
    virtual void Set(std::string_view key, float v) = 0;
    virtual void Set(std::string_view key, std::string_view v) = 0;
    virtual void Set(std::string_view key, Vec2 v) = 0;
    virtual void Set(std::string_view key, Vec3 v) = 0;
    virtual void Set(std::string_view key, Color v) = 0;
    // Without this overload a string literal would pick the bool one, because pointer to bool is a
    // standard conversion and beats the conversion to string_view.
    void Set(std::string_view key, const char* v) { Set(key, std::string_view(v)); }
    void Set(std::string_view key, const std::string& v) { Set(key, std::string_view(v)); }
};

}  // namespace eng
