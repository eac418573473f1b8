#pragma once
#include <chrono>
#include <memory>

#include "AppOptions.h"

namespace eng {
class Scene;
class SdlHost;
}  // namespace eng
class AutomationInput;
class DebugCommands;
class DebugConsole;
class ReplayPlayer;
class ReplayRecorder;
class StartTapProbe;

// One run of the game: settings store, assets, the scene and its host, and the quit path that
// saves the player's progress.
class GameSession {
public:
    explicit GameSession(const AppOptions& options);
    ~GameSession();
    // Runs until the player quits (or the frames of a screenshot run); the process exit code.
    int Run();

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

    AppOptions m_options;
    std::unique_ptr<eng::Scene> m_scene;
    std::unique_ptr<eng::SdlHost> m_host;
    std::unique_ptr<ReplayPlayer> m_replay;
    std::unique_ptr<ReplayRecorder> m_recorder;
    std::unique_ptr<DebugCommands> m_debug;
    std::unique_ptr<AutomationInput> m_input;
    std::unique_ptr<DebugConsole> m_console;
    std::unique_ptr<StartTapProbe> m_startProbe;
    std::chrono::steady_clock::time_point m_began = std::chrono::steady_clock::now();
    bool m_quickBattleStarted = false;
    bool m_saved = false;
};
