#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/framework/MsgEventSystem.h"

// Records every dispatch on the event bus, in order, with its frame, key and payload turned into
// JSON by the payload's type: numbers and bools as themselves, text as text, the game's
// enumerations by member name, a scene node by its path (null once it is gone), a SkillData by its
// fields. A type without a form shows its number (for an enumeration) or its type name.
// One log at a time watches the bus, from construction to destruction.
class AutomationEvents {
public:
    using Form = std::function<nlohmann::json(const void* value)>;

    AutomationEvents();
    ~AutomationEvents();
    AutomationEvents(const AutomationEvents&) = delete;
    AutomationEvents& operator=(const AutomationEvents&) = delete;

    // The events since the last call: [{"frame", "key", "args": [...]}, ...].
    nlohmann::json Take();
    size_t Pending() const { return m_events.size(); }

    // How payloads of type T are shown (a payload type that lands later adds its form here).
    template <class T, class Fn>
    void AddForm(Fn&& fn) {
        m_forms[std::type_index(typeid(T))] = [f = std::forward<Fn>(fn)](const void* v) {
            return f(*static_cast<const T*>(v));
        };
    }

private:
    // The check reads a throw into the JSON value's destructor, which does not throw.
    struct Event {  // NOLINT(bugprone-exception-escape)
        uint64_t frame = 0;
        std::string key;
        nlohmann::json args;
    };
    static void Observe(void* self, std::string_view key, const MsgEventSystem::ObservedArg* args,
                        size_t count);
    void AddGameForms();

    std::unordered_map<std::type_index, Form> m_forms;
    std::vector<Event> m_events;
    // The oldest events are dropped past this many, so a test that never reads cannot fill memory.
    static constexpr size_t kMaxEvents = 100000;
    uint64_t m_dropped = 0;
};
