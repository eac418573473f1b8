#pragma once
#include <functional>
#include <string>
#include <string_view>

class Automation;

// The automation commands from the page's script: `Module.shoucheng.command(line)` hands one
// command's JSON line to the same driver the desktop automation reads from standard input and
// gives back its answer line (docs/automation.md). After each command, whatever it committed to
// the player's store is written through to the browser's storage.
class PageAutomation {
public:
    // From now on the page's commands go to the driver `driver` gives (asked at every command, so
    // that it can be made at the first), and `afterCommand` runs after each of them.
    static void Serve(std::function<Automation*()> driver, std::function<void()> afterCommand);
    // The answer to one line; an error answer while no game is served.
    static std::string Answer(std::string_view line);
};
