#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The QA debug commands, shared by the automation driver and the in-window console. Each one goes
// through the game's own calls (the weather manager's change, the enemy factory, the event bus,
// the save state's setters), never around them:
//   weather <Sun|Fog|Snow|Wind|Rain>     spawn <type> <enemy row> <x> <y>
//   hit <skill> <enemy index> <damage>   grant <skill>          upgrade <skill> <kind>
//   coins <n>   gems <n>   level <n>     kill all               speed <factor>     help
// A command of a piece that lands later is added in AddGameCommands.
class DebugCommands {
public:
    struct Result {
        bool ok = true;
        std::string text;  // what happened, or what was wrong
    };
    using Args = std::vector<std::string>;
    using Handler = std::function<Result(const Args& args)>;

    DebugCommands();

    // Runs one line ("weather Rain"); words are separated by spaces.
    Result Run(std::string_view line);
    // Adds a command, or replaces the one of that name. `usage` is shown by help and on misuse.
    void Add(std::string name, std::string usage, Handler handler);
    std::vector<std::string> Usages() const;

private:
    struct Command {
        std::string name;
        std::string usage;
        Handler handler;
    };
    void AddGameCommands();
    const Command* Find(std::string_view name) const;

    std::vector<Command> m_commands;
};
