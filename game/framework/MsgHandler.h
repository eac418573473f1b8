#pragma once
#include <string_view>

// Names a member function as an event handler: the member pointer itself (a template argument, so
// the call costs nothing) plus the handler's plain name for the event dump. Written through
// MSG_HANDLER so that registration and removal read the same:
//   MsgEventSystem::AddListener("GameStart", this, MSG_HANDLER(Agent::OnGameStartHandler));
//   MsgEventSystem::RemoveListener("GameStart", this, MSG_HANDLER(Agent::OnGameStartHandler));
template <auto F>
struct MsgHandler {
    // "Agent::OnGameStartHandler" keeps "OnGameStartHandler".
    explicit constexpr MsgHandler(std::string_view qualified) : name(qualified) {
        size_t colon = qualified.rfind("::");
        if (colon != std::string_view::npos) name = qualified.substr(colon + 2);
    }
    std::string_view name;
};

// `fn` stays bare: a pointer to member is taken only of an unparenthesised name.
#define MSG_HANDLER(fn) (::MsgHandler<&fn>(#fn))  // NOLINT(bugprone-macro-parentheses)
