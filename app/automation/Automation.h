#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace eng {
class Scene;
}
class AutomationEvents;
class AutomationHost;
class AutomationInput;
class AutomationState;
class ReplayPlayer;

// The automation mode's driver: reads one JSON command a line from the test, runs it between two
// frames, and answers each with one JSON object a line ({"ok": true, ...}); docs/automation.md
// lists the commands. A malformed line, an unknown command, a bad argument or a path that finds no
// node is answered with {"ok": false, "error": "..."} and the game goes on: no command ends the
// game except "quit" (or the end of the input), which takes the game's own quit path.
class Automation {
public:
    struct Services {
        std::function<void()> quit;      // the game's quit path, which saves
        ReplayPlayer* replay = nullptr;  // the replay being played, shown in the step answers
        // Set when the host runs the frames itself (a web page's animation frames): step and
        // advance are then refused with this reason.
        std::string framesRunElsewhere;
    };

    // Starts watching the event bus at once, so that the events of the scene's start are kept.
    Automation(eng::Scene& scene, AutomationHost& host, AutomationInput& input, AutomationState& state,
               Services services);
    ~Automation();
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    // Answers lines until "quit" or the end of the input (which quits as well); the exit code.
    int Run(std::istream& in, std::ostream& out);
    // The answer to one line, as one line of JSON text (without the line break).
    std::string Answer(std::string_view line);
    bool Done() const { return m_done; }

private:
    using Handler = void (Automation::*)(const nlohmann::json& request, nlohmann::json& answer);

    void AddCommands();
    void Quit();
    void StepAnswer(nlohmann::json& answer, int frames) const;
    void RefuseFramesRunElsewhere() const;
    // Runs a frame; false when the host has been asked to quit.
    bool Frame();

    void Step(const nlohmann::json& request, nlohmann::json& answer);
    void Advance(const nlohmann::json& request, nlohmann::json& answer);
    void Click(const nlohmann::json& request, nlohmann::json& answer);
    void Tap(const nlohmann::json& request, nlohmann::json& answer);
    void Press(const nlohmann::json& request, nlohmann::json& answer);
    void Move(const nlohmann::json& request, nlohmann::json& answer);
    void Release(const nlohmann::json& request, nlohmann::json& answer);
    void Raycast(const nlohmann::json& request, nlohmann::json& answer);
    void Type(const nlohmann::json& request, nlohmann::json& answer);
    void Slide(const nlohmann::json& request, nlohmann::json& answer);
    void Toggle(const nlohmann::json& request, nlohmann::json& answer);
    void Scroll(const nlohmann::json& request, nlohmann::json& answer);
    void Tree(const nlohmann::json& request, nlohmann::json& answer);
    void State(const nlohmann::json& request, nlohmann::json& answer);
    void Events(const nlohmann::json& request, nlohmann::json& answer);
    void Toasts(const nlohmann::json& request, nlohmann::json& answer);
    void Log(const nlohmann::json& request, nlohmann::json& answer);
    void Store(const nlohmann::json& request, nlohmann::json& answer);
    void Ad(const nlohmann::json& request, nlohmann::json& answer);
    void Key(const nlohmann::json& request, nlohmann::json& answer);
    void Background(const nlohmann::json& request, nlohmann::json& answer);
    void Screenshot(const nlohmann::json& request, nlohmann::json& answer);
    void QuitCommand(const nlohmann::json& request, nlohmann::json& answer);
    void Debug(const nlohmann::json& request, nlohmann::json& answer);
    void Commands(const nlohmann::json& request, nlohmann::json& answer);

    eng::Scene& m_scene;
    AutomationHost& m_host;
    AutomationInput& m_input;
    AutomationState& m_state;
    Services m_services;
    std::unique_ptr<AutomationEvents> m_events;
    std::unordered_map<std::string, Handler> m_commands;
    bool m_done = false;
};
