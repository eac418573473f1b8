#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"

namespace eng {
class PointerInput;
class Scene;
class SdlHost;
}  // namespace eng
class Automation;
class AutomationHost;
class AutomationInput;
class AutomationState;
class DebugCommands;
class DebugConsole;
class ReplayPlayer;
class ReplayRecorder;
class StartTapProbe;
struct ModeRunResult;

// One run of the game: settings store, assets, the scene and its host, and the quit path that
// saves the player's progress.
class GameSession {
public:
    explicit GameSession(const AppOptions& options);
    ~GameSession();
    // Runs until the player quits (or the frames of a screenshot run); the process exit code.
    int Run();
    // The file a day's scored daily run is recorded to, in the data folder.
    static std::string DailyReplayName(const std::string& date);

private:
    bool Prepare();
    // The automation mode: commands on standard input, answers on standard output.
    int RunAutomation();
    // Runs just before every frame: a replay's inputs that were given between frames.
    void BeforeFrame();
    // Runs in every frame's input step: a replay's inputs, the quick start, the recorder's mark.
    void AfterInput();
    void StartQuickBattleWhenReady();
    void Save();
    // --verify-replay: plays a daily challenge's replay headless and prints what it comes to.
    int RunVerify();
    // A scored daily run starts and ends: its replay is written beside the store.
    void HookDailyRecording();
    void OnModeRunEnd(const ModeRunResult& result);
    // The back key, going to the background and the game's own quit request reach the game.
    void HookSystemInput(eng::PointerInput& pointer, std::function<void()> quit);
    // The automation driver over `host`, leaving by `quit`; `framesRunElsewhere` as in
    // Automation::Services.
    void MakeDriver(std::unique_ptr<AutomationHost> host, std::function<void()> quit,
                    std::string framesRunElsewhere);
#ifdef __EMSCRIPTEN__
    // The page's script sends the automation commands (Module.shoucheng.command). In automation
    // mode they run the frames, drawn once a command's frames have run; the page going to the
    // background only saves. Never returns.
    [[noreturn]] void ServeAutomationInPage();
    // Without automation mode the page's animation frames run the game, and a driver (which does
    // not run frames) is made when the page's script sends its first command.
    void OfferAutomationToPage();
#endif

    AppOptions m_options;
    std::unique_ptr<eng::Scene> m_scene;
    std::unique_ptr<eng::SdlHost> m_host;
    std::unique_ptr<ReplayPlayer> m_replay;
    std::unique_ptr<ReplayRecorder> m_recorder;
    std::unique_ptr<ReplayRecorder> m_dailyRecorder;
    std::string m_dataDir;  // where the store and the daily replays are kept
    std::unique_ptr<DebugCommands> m_debug;
    std::unique_ptr<AutomationInput> m_input;
    // The automation mode's driver and what it drives (held here: in a web page the game outlives
    // the calls that made it).
    std::unique_ptr<AutomationHost> m_automationHost;
    std::unique_ptr<AutomationState> m_automationState;
    std::unique_ptr<Automation> m_driver;
    std::unique_ptr<DebugConsole> m_console;
    std::unique_ptr<StartTapProbe> m_startProbe;
    std::chrono::steady_clock::time_point m_began = std::chrono::steady_clock::now();
    bool m_quickBattleStarted = false;
    bool m_loaded = false;  // the game scene loaded (so there is progress to save)
};
