#include "app/GameSession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/StartTapProbe.h"
#include "app/automation/Automation.h"
#include "app/automation/AutomationHost.h"
#include "app/automation/AutomationInput.h"
#include "app/automation/AutomationState.h"
#include "app/automation/AutomationStateProviders.h"
#include "app/console/DebugCommands.h"
#include "app/console/DebugConsole.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "app/replay/ReplayVerifier.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/web/PageAutomation.h"
#include "engine/host/web/WebPage.h"
#endif

#include "engine/assets/AssetSystem.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/host/EngineComponents.h"
#include "engine/host/sdl/SdlHost.h"
#include "engine/host/sdl/SdlRenderer.h"
#include "engine/input/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/input/RecordingHaptics.h"
#include "engine/scene/SceneLoader.h"
#include "engine/store/DataDir.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/Time.h"
#include "game/GameComponents.h"
#include "game/battle/Agent.h"
#include "game/battle/BattleMode.h"
#include "game/battle/DailyChallenge.h"
#include "game/battle/GameLogic.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/framework/ADMgr.h"
#include "game/ui/SystemInput.h"

GameSession::GameSession(const AppOptions& options) : m_options(options) {}

GameSession::~GameSession() {
    Agent::onScoredDailyStart = nullptr;
    Agent::onModeRunEnd = nullptr;
    m_driver.reset();
    m_startProbe.reset();
    m_console.reset();
    m_input.reset();
    m_host.reset();
    m_scene.reset();
}

bool GameSession::Prepare() {
    std::string error;
    // A replay starts from what the recording started from: its seed, its quick start, its save.
    if (!m_options.replay.empty()) {
        m_replay = std::make_unique<ReplayPlayer>();
        if (!m_replay->Load(m_options.replay, error)) {
            std::fprintf(stderr, "shoucheng: %s\n", error.c_str());
            return false;
        }
        m_options.seed = m_replay->GetHeader().seed;
        m_options.battle = m_replay->GetHeader().battle;
    }
    uint64_t seed = m_options.seed
                        ? *m_options.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    eng::Random::Seed(seed);
    // A recording plays back in fixed step, so it is made in fixed step.
    eng::Time::fixedStep = m_options.fixedStep || !m_options.record.empty();
    if (!m_options.assetsOverlay.empty()) eng::AssetSystem::Instance().SetOverlay(m_options.assetsOverlay);

    if (m_replay) {
        // The player's own file is never touched by a replay.
        eng::SettingsStore::SetCurrent(Replay::MakeStore(m_replay->GetHeader()));
    } else {
        m_dataDir = m_options.dataDir.empty() ? eng::DefaultDataDir() : m_options.dataDir;
        std::filesystem::path storePath = std::filesystem::path(m_dataDir) / "settings.db";
        eng::SettingsStore::SetCurrent(eng::SettingsStore::Open(storePath.string()));
        HookDailyRecording();
    }
    if (!m_options.date.empty()) DailyChallenge::SetDay(m_options.date);
    if (!m_options.record.empty()) {
        m_recorder = std::make_unique<ReplayRecorder>();
        Replay::Header header{seed, m_options.battle, eng::SettingsStore::Current().Keys(), std::nullopt,
                              std::nullopt};
        if (!m_recorder->Open(m_options.record, header, error)) {
            std::fprintf(stderr, "shoucheng: %s\n", error.c_str());
            return false;
        }
    }

    eng::RegisterEngineComponents();
    RegisterGameComponents();
    m_scene = std::make_unique<eng::Scene>();
    m_debug = std::make_unique<DebugCommands>();
    return true;
}

void GameSession::Save() {
    DataSave::Save();
}

void GameSession::HookSystemInput(eng::PointerInput& pointer, std::function<void()> quit) {
    pointer.onBack = [] { SystemInput::BackKey(); };
    m_input->onBackground = [] { SystemInput::EnteredBackground(); };
    if (GameLogic* logic = GameLogic::Instance()) logic->quitGame = std::move(quit);
}

void GameSession::BeforeFrame() {
    if (!m_replay) return;
    m_replay->PlayBefore(eng::Time::frameCount + 1, [this](const Replay::Input& in) { m_input->Apply(in); });
}

void GameSession::AfterInput() {
    if (m_replay) {
        m_replay->PlayInStep(eng::Time::frameCount, [this](const Replay::Input& in) { m_input->Apply(in); });
        // A window replay ends where the recording ended.
        if (m_host && !m_options.automation && m_replay->Finished(eng::Time::frameCount))
            m_host->RequestQuit();
    }
    StartQuickBattleWhenReady();
    if (m_startProbe) m_startProbe->AfterInput();
    if (m_recorder) m_recorder->AfterInputStep();
    if (m_dailyRecorder) m_dailyRecorder->AfterInputStep();
}

int GameSession::RunVerify() {
    eng::Log::UseStderr();  // the verdict alone on standard output
    eng::RegisterEngineComponents();
    RegisterGameComponents();
    ReplayVerifier::Outcome outcome = ReplayVerifier::Verify(m_options.verifyReplay, m_options.date);
    return ReplayVerifier::Print(outcome, stdout);
}

void GameSession::HookDailyRecording() {
    Agent::onScoredDailyStart = [this](const DailyChallenge::Plan& plan) {
        m_dailyRecorder = std::make_unique<ReplayRecorder>();
        Replay::Header header{plan.seed, 0, eng::SettingsStore::Current().Keys(), std::nullopt, std::nullopt};
        header.daily = Replay::Daily{plan.date, DataMgr::Instance().RulesHash(), BattleMode::kLogicVersion,
                                     eng::Time::frameCount, std::nullopt};
        if (const eng::Camera* camera = m_scene ? eng::Camera::Main(*m_scene) : nullptr) {
            eng::Vec2 size = camera->ScreenSize();
            eng::ScreenInsets in = camera->Insets();
            if (size.x > 0 && size.y > 0)
                header.daily->screen = Replay::Screen{size.x, size.y, in.top, in.right, in.bottom, in.left};
        }
        std::string file = (std::filesystem::path(m_dataDir) / DailyReplayName(plan.date)).string();
        std::string error;
        if (!m_dailyRecorder->Open(file, header, error)) {
            eng::Log::Error(error);
            m_dailyRecorder.reset();
            return;
        }
        if (m_input) m_input->SetDailyRecorder(m_dailyRecorder.get());
        // The window's own events; the automation's and the console's come through the input router.
        if (m_host && !m_options.automation) m_dailyRecorder->WatchWindow(*m_host);
    };
    Agent::onModeRunEnd = [this](const ModeRunResult& result) { OnModeRunEnd(result); };
}

void GameSession::OnModeRunEnd(const ModeRunResult& result) {
    if (!m_dailyRecorder || result.kind != BattleModeKind::Daily || !result.scored) return;
    if (m_input) m_input->SetDailyRecorder(nullptr);
    m_dailyRecorder->Close(eng::Time::frameCount,
                           Replay::Claim{result.score, result.kills, result.won, result.digest});
    m_dailyRecorder.reset();
#ifdef __EMSCRIPTEN__
    // In the page the replay is offered for download (beside the store it is the browser's own).
    std::string name = DailyReplayName(result.date);
    eng::WebPage::OfferDownload((std::filesystem::path(m_dataDir) / name).string(), name, "下载今日挑战回放");
#endif
}

std::string GameSession::DailyReplayName(const std::string& date) {
    return "daily-" + date + ".replay";
}

void GameSession::StartQuickBattleWhenReady() {
    if (m_options.battle <= 0 || m_quickBattleStarted) return;
    if (!DataMgr::Instance().IsCompleteLoad()) return;
    GameLogic* logic = GameLogic::Instance();
    if (!logic || !logic->agent) return;
    m_quickBattleStarted = true;
    logic->agent->QuickStart(m_options.battle);
}

void GameSession::MakeDriver(std::unique_ptr<AutomationHost> host, std::function<void()> quit,
                             std::string framesRunElsewhere) {
    m_automationHost = std::move(host);
    m_automationState = std::make_unique<AutomationState>();
    AddGameStateProviders(*m_automationState);
    // What the last drawn frame asked of SDL; null without a picture (headless, nothing is drawn).
    m_automationState->Add("render", [this](nlohmann::json& out) {
        if (!m_host) return;
        const eng::SdlRenderer& renderer = m_host->Renderer();
        out = {{"path", renderer.AcceleratedPath() ? "accelerated" : "software"},
               {"renderCalls", renderer.LastFrame().renderCalls},
               {"textureSwitches", renderer.LastFrame().textureSwitches},
               {"pageBytes", renderer.Caches().pageBytes},
               {"picturesFreed", renderer.Caches().picturesFreed}};
    });
    Automation::Services services;
    services.quit = std::move(quit);
    services.replay = m_replay.get();
    services.framesRunElsewhere = std::move(framesRunElsewhere);
    m_driver = std::make_unique<Automation>(*m_scene, *m_automationHost, *m_input, *m_automationState,
                                            std::move(services));
}

int GameSession::RunAutomation() {
    // The house ad's videos end at once, so that a test need not wait out the countdown.
    // (SC_HOUSE_AD_SKIP_COUNTDOWN=0 in the environment keeps it.)
#ifdef _WIN32
    if (!std::getenv(ADMgr::kSkipCountdownEnv)) _putenv_s(ADMgr::kSkipCountdownEnv, "1");
#else
    setenv(ADMgr::kSkipCountdownEnv, "1", 0);
#endif
    std::unique_ptr<AutomationHost> host;
#ifndef __EMSCRIPTEN__
    // A motor that records what the game asks of it, for the tests to read (state.settings).
    eng::Haptics::SetCurrent(std::make_unique<eng::RecordingHaptics>());
#endif
#ifdef __EMSCRIPTEN__
    constexpr bool kInPage = true;  // the page's canvas is the window
#else
    constexpr bool kInPage = false;
#endif
    if (m_options.offscreen || kInPage) {
        m_host = std::make_unique<eng::SdlHost>(*m_scene);
        eng::SdlHost::Settings settings;
        settings.offscreen = m_options.offscreen;
        settings.audio = false;
        settings.width = m_options.width;
        settings.height = m_options.height;
        settings.safeArea = m_options.safeArea;
        if (!m_host->Open(settings)) return 1;
        m_host->SetDrawFrames(false);  // pictures are drawn when a screenshot (or the page) asks for one
        m_host->onQuit = [this] {
            Save();
            m_host->RequestQuit();
        };
        host = std::make_unique<AutomationHost>(*m_host);
    } else {
        host = std::make_unique<AutomationHost>(*m_scene);
    }
    m_input = std::make_unique<AutomationInput>(*m_scene, host->Input(), *m_debug);
    m_input->SetBetweenFrames(true);
    m_input->SetRecorder(m_recorder.get());
    host->beforeFrame = [this] { BeforeFrame(); };
    host->afterInput = [this] { AfterInput(); };
    AutomationHost* hostPtr = host.get();
    // Without the scene nothing was read, so nothing is saved over the player's progress.
    MakeDriver(
        std::move(host),
        [this] {
            if (m_loaded) Save();
        },
        "");
    // A scene that does not load still answers, so that the test can read the log; the run fails.
    m_loaded = eng::SceneLoader::Load(*m_scene, "game");
    if (!m_loaded) eng::Log::Error("the game scene could not be loaded");
    HookSystemInput(hostPtr->Input(), [hostPtr] { hostPtr->RequestQuit(); });
#ifdef __EMSCRIPTEN__
    ServeAutomationInPage();
#endif
    int code = m_driver->Run(std::cin, std::cout);
    if (!m_loaded) code = 1;
    m_driver.reset();
    if (m_recorder) m_recorder->Close(eng::Time::frameCount);
    m_input.reset();
    m_automationState.reset();
    m_automationHost.reset();
    return code;
}

#ifdef __EMSCRIPTEN__
void GameSession::ServeAutomationInPage() {
    eng::WebPage::WatchBackground([this] {
        if (m_loaded) Save();
    });
    uint64_t drawn = eng::Time::frameCount;
    PageAutomation::Serve([this] { return m_driver.get(); },
                          [this, drawn]() mutable {
                              if (eng::Time::frameCount == drawn || !m_host) return;
                              drawn = eng::Time::frameCount;
                              m_host->DrawNow();
                          });
    // The page's commands run the game from here on; what main holds stays as it is.
    emscripten_exit_with_live_runtime();
}

void GameSession::OfferAutomationToPage() {
    PageAutomation::Serve(
        [this] {
            if (!m_driver) {
                // The page's frames keep their own steps before and after input (the driver
                // runs none).
                auto host = std::make_unique<AutomationHost>(*m_host);
                host->afterInput = [this] { AfterInput(); };
                // "quit" leaves as the window's close button does.
                MakeDriver(
                    std::move(host),
                    [this] {
                        Save();
                        m_host->RequestQuit();
                    },
                    "the page's animation frames run the game: step and advance work when the page is "
                    "opened with ?automation=1");
            }
            return m_driver.get();
        },
        nullptr);
}
#endif

int GameSession::Run() {
    // Standard output carries only the automation's answers.
    if (m_options.automation) eng::Log::UseStderr();
    if (!m_options.verifyReplay.empty()) return RunVerify();
    if (!Prepare()) return 1;
    if (m_options.automation) return RunAutomation();
    m_host = std::make_unique<eng::SdlHost>(*m_scene);
    eng::SdlHost::Settings settings;
    settings.offscreen = m_options.offscreen;
    settings.width = m_options.width;
    settings.height = m_options.height;
    settings.safeArea = m_options.safeArea;
    settings.audio = !m_options.offscreen;  // offscreen runs are for pictures: no sound device probe
    if (!m_host->Open(settings)) {
        std::fprintf(stderr,
                     "shoucheng: cannot open a window (no display?). To see the game without one, run\n"
                     "  shoucheng --offscreen --screenshot out.png\n");
        return 1;
    }
    // Quitting saves; so does going to the background, since a phone may close the game after.
    m_host->onQuit = [this] {
        Save();
        m_host->RequestQuit();
    };
    m_host->onBackground = [this] { Save(); };
    m_host->afterInput = [this] { AfterInput(); };
    m_input = std::make_unique<AutomationInput>(*m_scene, m_host->Input(), *m_debug);
    m_input->SetRecorder(m_recorder.get());
    if (m_recorder) m_recorder->WatchWindow(*m_host);
    if (m_options.timeStart) m_startProbe = std::make_unique<StartTapProbe>(*m_scene, *m_host, m_began);
    if (m_options.console || DebugConsole::InDevelopmentBuild()) {
        m_console = std::make_unique<DebugConsole>(*m_scene, *m_input);
        m_host->onKey = [this](int keycode) { return m_console->OnKey(keycode); };
    }

    if (!eng::SceneLoader::Load(*m_scene, "game")) {
        eng::Log::Error("the game scene could not be loaded");
        return 1;
    }
    m_loaded = true;
    // The window's close button still quits at once; the back key asks on the main panel first.
    HookSystemInput(m_host->Input(), [this] {
        Save();
        m_host->RequestQuit();
    });
    m_host->onHidden = [] { SystemInput::EnteredBackground(); };  // the recorder notes it itself
#ifdef __EMSCRIPTEN__
    // In a page the browser runs the frames, and the page closing ends the game.
    OfferAutomationToPage();
    m_host->RunInPage([this] { BeforeFrame(); });
#endif
    for (int n = 0; m_options.frames < 0 || n < m_options.frames; ++n) {
        BeforeFrame();
        if (!m_host->Frame()) break;
    }
    int code = 0;
    if (!m_options.screenshot.empty() && !m_host->Screenshot(m_options.screenshot)) code = 1;
    Save();
    if (m_recorder) m_recorder->Close(eng::Time::frameCount);
    return code;
}
