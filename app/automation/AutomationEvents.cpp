/*
 * Turns what the event bus dispatches into JSON records that a later call collects. Construction
 * fills a table of converters keyed by payload type, then registers a static callback that gets
 * the object back through its context pointer. During each dispatch the callback converts the
 * arguments at once, so a record shows the values as they were then and keeps no pointer to them.
 * Records gather in one buffer, which Take empties; if nobody takes them, the older half is
 * discarded when the buffer is full.
 */
#include "app/automation/AutomationEvents.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/automation/AutomationJson.h"
#include "app/automation/AutomationPath.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Object.h"
#include "engine/scene/Node.h"
#include "engine/time/Time.h"
#include "game/data/GameTypes.h"
#include "game/data/SkillData.h"
#include "game/framework/TypeName.h"

using nlohmann::json;

namespace {

// The raw type number is kept beside its name, so a number that matches no SkillType still shows:
// "skill" is then null and "type" holds the number.
json SkillDataForm(const SkillData& d) {
    std::optional<SkillType> type = SkillTypeFromInt(d.type);
    return json{{"id", d.id},
                {"type", d.type},
                {"skill", type ? json(std::string(NameOf(*type))) : json()},
                {"att", AutomationJson::Number(d.att)},
                {"attLevel", d.attLevel},
                {"range", AutomationJson::Number(d.range)},
                {"rangeLevel", d.rangeLevel},
                {"cooldown", AutomationJson::Number(d.cooldown)},
                {"coolLevel", d.coolLevel},
                {"maxpeople", d.maxpeople},
                {"peopleLevel", d.peopleLevel},
                {"effectName", d.effectName},
                {"iconName", d.iconName}};
}

// Falls back to the number when NameOf has no name for the value, so an out-of-range enumerator
// does not become an empty string.
template <class E>
json NameForm(E v) {
    std::string_view name = NameOf(v);
    return name.empty() ? json(ToInt(v)) : json(std::string(name));
}

}  // namespace

AutomationEvents::AutomationEvents() {
    // The forms go in before the observer is set, so the first dispatch seen already finds its
    // converters.
    AddGameForms();
    MsgEventSystem::SetObserver(&AutomationEvents::Observe, this);
}

AutomationEvents::~AutomationEvents() {
    // The bus holds a raw pointer to this object, so it must be cleared before the members go
    // away.
    MsgEventSystem::SetObserver(nullptr, nullptr);
}

void AutomationEvents::AddGameForms() {
    AddForm<bool>([](bool v) { return json(v); });
    AddForm<int>([](int v) { return json(v); });
    AddForm<unsigned>([](unsigned v) { return json(v); });
    AddForm<long>([](long v) { return json(v); });
    AddForm<long long>([](long long v) { return json(v); });
    AddForm<float>([](float v) { return AutomationJson::Number(v); });
    // A double is stored as it is; a float goes through Number, since plain widening would turn
    // 0.1f into 0.10000000149.
    AddForm<double>([](double v) { return json(v); });
    AddForm<std::string>([](const std::string& v) { return json(v); });
    AddForm<eng::Vec2>([](eng::Vec2 v) { return AutomationJson::Of(v); });
    AddForm<eng::Vec3>([](eng::Vec3 v) { return AutomationJson::Of(v); });
    AddForm<eng::NodeRef>(
        [](const eng::NodeRef& n) { return n.alive() ? json(AutomationPath::Of(n.get())) : json(); });
    AddForm<GameState>(NameForm<GameState>);
    AddForm<CharactorType>(NameForm<CharactorType>);
    AddForm<AnimationType>(NameForm<AnimationType>);
    AddForm<SkillType>(NameForm<SkillType>);
    AddForm<UpgradeType>(NameForm<UpgradeType>);
    AddForm<WeatherState>(NameForm<WeatherState>);
    AddForm<ShopItemType>(NameForm<ShopItemType>);
    AddForm<SkillData>(SkillDataForm);
    // Pointers and shared pointers have type indexes of their own, so the SkillData form does not
    // cover them. A null one becomes JSON null.
    AddForm<SkillData*>([](SkillData* d) { return d ? SkillDataForm(*d) : json(); });
    AddForm<const SkillData*>([](const SkillData* d) { return d ? SkillDataForm(*d) : json(); });
    AddForm<std::shared_ptr<SkillData>>(
        [](const std::shared_ptr<SkillData>& d) { return d ? SkillDataForm(*d) : json(); });
}

void AutomationEvents::Observe(void* context, std::string_view key, const MsgEventSystem::ObservedArg* args,
                               size_t count) {
    auto* self = static_cast<AutomationEvents*>(context);
    Event e;
    e.frame = eng::Time::frameCount;
    e.key = std::string(key);
    e.args = json::array();
    for (size_t i = 0; i < count; ++i) {
        const MsgEventSystem::ObservedArg& a = args[i];
        // The lookup is by exact type: a payload of a derived or otherwise different type does not
        // find the form of a related one.
        auto form = self->m_forms.find(std::type_index(*a.type));
        if (form != self->m_forms.end())
            e.args.push_back(form->second(a.value));
        else if (a.isNumber)
            e.args.push_back(a.number);
        else
            e.args.push_back(json{{"type", DemangledTypeName(*a.type)}});
    }
    // At 100000 records the first 50000 go and the new one is added, leaving 50001. Erasing one
    // per event would shift the whole vector each time.
    if (self->m_events.size() >= kMaxEvents) {
        // Drop the older half at once, so a long unread run stays cheap.
        size_t drop = kMaxEvents / 2;
        self->m_events.erase(self->m_events.begin(), self->m_events.begin() + static_cast<long>(drop));
        // The count is zero only before the first drop and Take does not reset it, so the warning
        // is logged once per object.
        if (self->m_dropped == 0)
            eng::Log::Warning("automation: events were never read; the oldest are dropped");
        self->m_dropped += drop;
    }
    self->m_events.push_back(std::move(e));
}

// Keys and arguments are moved out, so the records are spent and must be cleared here. With
// nothing pending the answer is an empty array, not null.
json AutomationEvents::Take() {
    json list = json::array();
    for (Event& e : m_events)
        list.push_back(json{{"frame", e.frame}, {"key", std::move(e.key)}, {"args", std::move(e.args)}});
    m_events.clear();
    return list;
}
