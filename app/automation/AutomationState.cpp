/*
 * Keeps a list of named provider functions and runs them on request to build one JSON object. Run
 * wraps each call, so a provider that throws a standard exception spoils its own member and the
 * others still answer.
 */
#include "app/automation/AutomationState.h"

#include <exception>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

json Run(const AutomationState::Provider& provider) {
    json out;
    try {
        provider(out);
    } catch (const std::exception& e) {
        // Replaces whatever the provider had written before it threw, so no half-filled state is
        // shown.
        out = json{{"error", e.what()}};
    }
    return out;
}

}  // namespace

void AutomationState::Add(std::string name, Provider provider) {
    for (auto& [existing, p] : m_providers)
        if (existing == name) {
            // Replacing in place keeps the provider's position in the list.
            p = std::move(provider);
            return;
        }
    m_providers.emplace_back(std::move(name), std::move(provider));
}

json AutomationState::Collect() const {
    json out = json::object();
    for (const auto& [name, provider] : m_providers)
        out[name] = Run(provider);
    return out;
}

json AutomationState::Collect(const std::vector<std::string>& names) const {
    json out = json::object();
    for (const std::string& name : names) {
        // Set first, so a name without a provider still appears in the answer.
        out[name] = nullptr;
        for (const auto& [existing, provider] : m_providers)
            if (existing == name) out[name] = Run(provider);
    }
    return out;
}

std::vector<std::string> AutomationState::Names() const {
    std::vector<std::string> names;
    names.reserve(m_providers.size());
    for (const auto& entry : m_providers)
        names.push_back(entry.first);
    return names;
}
