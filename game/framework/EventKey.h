#pragma once
#include <string_view>

// An event key together with the payload its events carry, stated once where the key is declared:
//   static constexpr EventKey<float> Event_OnEnemyDoAttack{"OnEnemyDoAttack"};  // damage to the wall
// Dispatching or listening through the key checks the arguments and the handler's parameters
// against that list at compile time, so a float sent where an int is meant does not build. The
// payload types are the ones the bus carries: text as std::string, scene nodes as eng::NodeRef.
// The key still travels as its plain string: the bus matches listeners by name and parameter list
// exactly as it does for a key given as text.
template <class... Payload>
class EventKey {
public:
    // `name` must outlive the key: a literal, or a name of static storage such as NameOf's.
    explicit constexpr EventKey(std::string_view name) : m_name(name) {}

    constexpr std::string_view Name() const { return m_name; }
    // The key's text, for the bus's queries (ListenerCount, HasKey) and for logs. Implicit on
    // purpose, and safe: handed to the bus's add, remove or dispatch, a typed key always takes the
    // checked form (the exact match), never the plain-string one.
    constexpr operator std::string_view() const { return m_name; }

private:
    std::string_view m_name;
};
