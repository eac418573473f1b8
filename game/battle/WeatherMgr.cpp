/*
 * Switches the battle's weather and the effect node that goes with it. The old node is destroyed
 * first, then the new state names the template to load. The load ends later in a callback, so a
 * request number decides whether its result is still wanted.
 */
#include "game/battle/WeatherMgr.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "game/framework/ResMgr.h"

void WeatherMgr::Init() {
    weatherState = WeatherState::Fog;
}

void WeatherMgr::ChangeWeather(WeatherState state) {
    if (state == weatherState) return;
    CloseLastWeatherEffect();
    weatherState = state;
    OpenCurrentWeatherEffect();
}

void WeatherMgr::CloseLastWeatherEffect() {
    if (eng::Node* node = effectGo.get()) node->Destroy();
}

void WeatherMgr::OpenCurrentWeatherEffect() {
    // Two quick changes give requests 1 and 2; when the first template arrives, 1 no longer equals
    // m_request and it is dropped.
    unsigned request = ++m_request;
    std::string key(NameOf(weatherState));
    eng::Ref<WeatherMgr> self(this);
    ResMgr::Instance().GetNodeAsyc(key, [self, request, key](const ResMgr::TemplatePtr& effect) {
        if (!self || !effect) return;
        WeatherMgr& mgr = *self;
        if (request != mgr.m_request) return;
        // The parent is looked up on arrival, not at the request, so a root set in the meantime is
        // used.
        eng::Node* parent = mgr.EffectParent();
        if (!parent) {
            eng::Log::Warning("weather effect \"" + key + "\": no effect root to show it under");
            return;
        }
        mgr.effectGo = effect->Instantiate(parent);
    });
}

void WeatherMgr::SetRandomWeather(const std::function<void()>& cb) {
    int index = eng::Random::Range(0, static_cast<int>(kAllWeatherStates.size()));
    ChangeWeather(kAllWeatherStates[static_cast<size_t>(index)]);
    if (cb) cb();
}

void WeatherMgr::SetEffectParent(eng::Node* parent) {
    m_effectParent = parent;
}

eng::Node* WeatherMgr::EffectParent() const {
    if (eng::Node* parent = m_effectParent.get()) return parent;
    eng::Scene* scene = eng::Scene::Current();
    return scene ? scene->FindByName("effectRoot") : nullptr;
}
