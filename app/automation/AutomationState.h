#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// The game state the automation's `state` command answers: one member per piece of the game,
// each written by a small provider in that piece's own terms ("DataSave", "agent", "enemies",
// "skills", ...). A piece that lands later adds its provider in AutomationStateProviders.cpp.
// Providers only read: asking for the state never changes the game.
class AutomationState {
public:
    // Writes the piece's state into `out` (a null JSON value to start with); leaves it null when
    // the piece has nothing to show yet.
    using Provider = std::function<void(nlohmann::json& out)>;

    // Adds a provider, or replaces the one of that name.
    void Add(std::string name, Provider provider);
    // Every provider's member, in the order they were added; a provider that throws shows its error.
    nlohmann::json Collect() const;
    // Only the named members (an unknown name answers null).
    nlohmann::json Collect(const std::vector<std::string>& names) const;
    std::vector<std::string> Names() const;

private:
    std::vector<std::pair<std::string, Provider>> m_providers;
};
