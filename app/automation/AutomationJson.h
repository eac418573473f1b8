#pragma once
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Math.h"
#include "engine/scene/PropertyWriter.h"

// The JSON forms of the engine's values in automation answers: floats as their shortest decimal
// (0.1, not 0.10000000149), vectors as [x, y] or [x, y, z], colours as [r, g, b, a].
class AutomationJson {
public:
    AutomationJson() = delete;

    static nlohmann::json Number(float v);
    static nlohmann::json Of(eng::Vec2 v);
    static nlohmann::json Of(eng::Vec3 v);
    static nlohmann::json Of(eng::Color c);
    // A canvas point to a thousandth of a unit (the scaled canvas leaves float noise: 714.99994).
    static nlohmann::json CanvasPoint(eng::Vec2 p);

    // Fills a JSON object with what a component's Describe writes.
    class Writer : public eng::PropertyWriter {
    public:
        explicit Writer(nlohmann::json& out) : m_out(out) {}
        using eng::PropertyWriter::Set;
        void Set(std::string_view key, bool v) override;
        void Set(std::string_view key, int v) override;
        void Set(std::string_view key, float v) override;
        void Set(std::string_view key, std::string_view v) override;
        void Set(std::string_view key, eng::Vec2 v) override;
        void Set(std::string_view key, eng::Vec3 v) override;
        void Set(std::string_view key, eng::Color v) override;

    private:
        nlohmann::json& m_out;
    };
};
