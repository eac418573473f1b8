#pragma once
#include <functional>
#include <memory>

#include "engine/base/Object.h"
#include "game/data/GameTypes.h"
#include "game/framework/Singleton.h"

namespace eng {
class Node;
}

// Holds the weather of the battle and its full-screen effect node. The weather is drawn when the
// battle panel opens and stays for the whole battle; readers ask GetCurrentWeather() when they act.
// An effect that arrives after the manager is gone does nothing.
class WeatherMgr : public Singleton<WeatherMgr>, public eng::Object {
public:
    WeatherState weatherState = WeatherState::Sun;
    eng::NodeRef effectGo;  // the current weather's effect, or none

    // Fog, without an effect node. Called once by the battle controller's construction.
    void Init();
    WeatherState GetCurrentWeather() const { return weatherState; }
    // A different weather destroys the old effect and requests the new one; the same weather
    // changes nothing (not even a missing effect node).
    void ChangeWeather(WeatherState state);
    void CloseLastWeatherEffect();
    // Requests the template named after the weather ("Sun", "Fog", ...) and makes it under the
    // effect parent when it arrives. Only the latest request is made: an effect that arrives after
    // the weather has changed again is dropped.
    void OpenCurrentWeatherEffect();
    // Draws one of the five weathers at random, changes to it and calls `cb` at once (the effect
    // node arrives later).
    void SetRandomWeather(const std::function<void()>& cb);

    // The node the effects are made under: the game scene's effect root, set by the game entry.
    // Until it is set, the scene's node named "effectRoot" is used.
    void SetEffectParent(eng::Node* parent);
    eng::Node* EffectParent() const;

private:
    eng::NodeRef m_effectParent;
    unsigned m_request = 0;
};
