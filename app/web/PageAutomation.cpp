/*
 * Passes a command line from the page's script to the automation driver and hands back its answer
 * as a C string. Serve stores the two callbacks in one shared slot, which Answer reads at each
 * command. With no driver function stored, or one that gives null, the reply is a fixed JSON
 * error.
 */
#include "app/web/PageAutomation.h"

#include <emscripten.h>

#include <utility>

#include "app/automation/Automation.h"
#include "engine/host/web/WebPage.h"

namespace {

struct Served {
    std::function<Automation*()> driver;
    std::function<void()> afterCommand;
};

Served& Current() {
    static Served served;
    return served;
}

}  // namespace

void PageAutomation::Serve(std::function<Automation*()> driver, std::function<void()> afterCommand) {
    Current() = Served{std::move(driver), std::move(afterCommand)};
}

std::string PageAutomation::Answer(std::string_view line) {
    Served& served = Current();
    Automation* driver = served.driver ? served.driver() : nullptr;
    if (!driver) return R"({"ok": false, "error": "the game is not running in this page"})";
    std::string answer = driver->Answer(line);
    // Runs after the driver has answered; the early return above skips this and AfterFrame.
    if (served.afterCommand) served.afterCommand();
    eng::WebPage::AfterFrame();
    return answer;
}

// Called by the page's script (Module.shoucheng.command); the answer stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* sc_page_command(const char* line) {
    static std::string answer;
    answer = PageAutomation::Answer(line ? std::string_view(line) : std::string_view());
    return answer.c_str();
}
