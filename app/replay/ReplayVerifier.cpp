/*
 * Plays a recorded daily run again without a window and judges it by how it ends. Verify first
 * lets Refusal turn down what the header and inputs alone rule out, then sets the process-wide
 * seed, time step, store and day, loads the game scene and runs frames until the main panel shows.
 * Only then can the rules hash and the day's seed be compared. The battle is started last, and two
 * host hooks feed it the recorded inputs, shifted to this run's frame numbers. Print turns the
 * outcome into text and an exit code.
 */
#include "app/replay/ReplayVerifier.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "app/automation/AutomationHost.h"
#include "app/automation/AutomationInput.h"
#include "app/console/DebugCommands.h"
#include "app/replay/ReplayPlayer.h"
#include "engine/base/Random.h"
#include "engine/input/Camera.h"
#include "engine/input/ScreenLayout.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/Time.h"
#include "engine/ui/ScreenAnchor.h"
#include "game/battle/Agent.h"
#include "game/battle/BattleMode.h"
#include "game/battle/DailyChallenge.h"
#include "game/battle/GameLogic.h"
#include "game/data/DataMgr.h"
#include "game/data/Define.h"
#include "game/framework/UIManager.h"

namespace {

// Frames a game takes to load its tables and show the main panel, at the most.
constexpr int kStartFrames = 1200;

Agent* TheAgent() {
    GameLogic* logic = GameLogic::Instance();
    return logic ? logic->agent.get() : nullptr;
}

// The panel counts only once the tables are loaded, as the rules hash and the day's plan are taken
// from them right after.
bool MainPanelShown() {
    UIManager* ui = UIManager::Instance();
    return DataMgr::Instance().IsCompleteLoad() && ui && ui->GetPanelActive(Define::Panel_Main);
}

}  // namespace

std::string ReplayVerifier::Refusal(const Replay::Header& header, const std::vector<Replay::Input>& inputs,
                                    const std::string& day) {
    // This check must stay first: the ones below read header.daily without testing it again.
    if (!header.daily) return "not a daily challenge's replay (it names no day)";
    if (header.daily->logic != BattleMode::kLogicVersion)
        return "made under other game rules: battle logic version " + std::to_string(header.daily->logic) +
               ", this game plays version " + std::to_string(BattleMode::kLogicVersion);
    if (!day.empty() && day != header.daily->date)
        return "the replay is of " + header.daily->date + ", not of " + day;
    for (const Replay::Input& in : inputs)
        if (in.kind == Replay::Input::Kind::Debug)
            return "the run used a debug command (\"" + in.text + "\")";
    if (!header.claim) return "the run did not end (its replay claims no score)";
    return {};
}

ReplayVerifier::Outcome ReplayVerifier::Verify(const std::string& file, const std::string& day) {
    Outcome outcome;
    ReplayPlayer player;
    std::string error;
    if (!player.Load(file, error)) {
        outcome.message = error;
        return outcome;
    }
    const Replay::Header& header = player.GetHeader();
    if (header.daily) outcome.date = header.daily->date;
    outcome.message = Refusal(header, player.Inputs(), day);
    // The verdict starts as Refused, so this and the other early returns need only set a message.
    // Past this line both the day and the claim are present.
    if (!outcome.message.empty() || !header.daily || !header.claim) return outcome;
    const Replay::Daily daily = *header.daily;
    outcome.claim = *header.claim;

    // A game of its own: the recorded store in memory, the replay's day, fixed frames.
    eng::Random::Seed(header.seed);
    eng::Time::fixedStep = true;
    eng::SettingsStore::SetCurrent(Replay::MakeStore(header));
    DailyChallenge::SetDay(daily.date);
    auto scene = std::make_unique<eng::Scene>();
    DebugCommands debug;
    AutomationHost host(*scene);
    AutomationInput input(*scene, host.Input(), debug);
    input.SetBetweenFrames(true);
    bool playing = false;
    // Frames of this run minus frames of the recorded one. It can be negative, hence the signed
    // arithmetic in the hooks.
    int64_t offset = 0;
    auto give = [&input](const Replay::Input& in) { input.Apply(in); };
    // Runs before the frame counter moves on, so the frame about to run is frameCount + 1. With an
    // offset of -180 and frameCount at 329, this plays the inputs recorded between frames for
    // frame 510.
    host.beforeFrame = [&] {
        if (playing)
            player.PlayBefore(static_cast<uint64_t>(static_cast<int64_t>(eng::Time::frameCount) + 1 - offset),
                              give);
    };
    // Here the counter already stands at the running frame, so nothing is added: at frameCount 330
    // with offset -180, the inputs of recorded frame 510 are played.
    host.afterInput = [&] {
        if (playing)
            player.PlayInStep(static_cast<uint64_t>(static_cast<int64_t>(eng::Time::frameCount) - offset),
                              give);
    };
    if (!eng::SceneLoader::Load(*scene, "game")) {
        outcome.message = "the game scene could not be loaded";
        return outcome;
    }
    // The screen the run was played on: its edge-following widgets stand where the taps found them.
    if (daily.screen) {
        const Replay::Screen& s = *daily.screen;
        eng::ScreenInsets insets{s.top, s.right, s.bottom, s.left};
        if (eng::Camera* camera = eng::Camera::Main(*scene);
            camera && camera->SetScreen(eng::ScreenLayout::Fit(s.width, s.height, insets, camera->GetFit()),
                                        insets, {s.width, s.height}))
            eng::ScreenAnchor::ApplyAll(*scene);
    }
    // The panel is tested before each frame, so no frame is run beyond the one that shows it.
    for (int i = 0; i < kStartFrames && !MainPanelShown(); ++i)
        host.Frame();
    Agent* agent = TheAgent();
    if (!agent || !MainPanelShown()) {
        outcome.message = "the game did not start";
        return outcome;
    }
    std::string rules = DataMgr::Instance().RulesHash();
    if (rules != daily.rules) {
        outcome.message =
            "made under other game rules: its tables hash to " + daily.rules + ", this game's to " + rules;
        return outcome;
    }
    // The generator was seeded from the header, so that seed has to be the one the day's plan
    // yields; otherwise the battle played would be another than the day's.
    if (DailyChallenge::MakePlan(DataMgr::Instance(), daily.date).seed != header.seed) {
        outcome.message = "the replay's battle is not the daily challenge of " + daily.date;
        return outcome;
    }
    agent->RequestModeStart(BattleModeKind::Daily);
    // The request is taken up by a coming frame. No recorded input is given meanwhile, because
    // playing is still false and the offset is not known yet.
    for (int i = 0; i < 10 && agent->HasPendingStart(); ++i)
        host.Frame();
    // Lines up the two battle starts. If the recording started its battle at frame 500 and this
    // run at 320, the offset is -180, and a replay ending at frame 900 ends here at 720.
    offset = static_cast<int64_t>(agent->ModeStartFrame()) - static_cast<int64_t>(daily.start);
    playing = true;
    const int64_t end = static_cast<int64_t>(player.EndFrame()) + offset;
    while (static_cast<int64_t>(eng::Time::frameCount) < end && !agent->LastModeResult())
        host.Frame();
    // The claim is made in the run's last frame; a run that ends sooner or later than it did differs.
    const std::optional<ModeRunResult>& result = agent->LastModeResult();
    if (result) {
        outcome.score = result->score;
        outcome.kills = result->kills;
        outcome.won = result->won;
        outcome.digest = result->digest;
    } else {
        // Without a result the score is worked out from the kills so far, as a run not won; the
        // digest stays empty.
        outcome.score = DailyChallenge::Score(agent->killCount, false, 0, 0);
        outcome.kills = agent->killCount;
    }
    // The loop above stops at the result or at the end frame, whichever comes first. Both must
    // fall in the same frame: with the end at 720, a result at 719 differs, and so does none by
    // 720.
    bool sameEnd = result.has_value() && static_cast<int64_t>(eng::Time::frameCount) == end;
    bool same = sameEnd && outcome.score == outcome.claim.score && outcome.kills == outcome.claim.kills &&
                outcome.won == outcome.claim.won && outcome.digest == outcome.claim.digest;
    outcome.verdict = same ? Verdict::Matches : Verdict::Differs;
    if (!same)
        outcome.message = sameEnd ? "the run plays out otherwise than it claims (its course " +
                                        outcome.digest + ", claimed " + outcome.claim.digest + ")"
                                  : "the run does not end where its replay ends";
    return outcome;
}

int ReplayVerifier::Print(const Outcome& outcome, std::FILE* out) {
    if (outcome.verdict == Verdict::Refused) {
        std::fprintf(out, "refused: %s\n", outcome.message.c_str());
        return 2;
    }
    std::fprintf(out, "date %s\n", outcome.date.c_str());
    std::fprintf(out, "score %d (kills %d, %s)\n", outcome.score, outcome.kills,
                 outcome.won ? "won" : "lost");
    std::fprintf(out, "claimed %d (kills %d, %s)\n", outcome.claim.score, outcome.claim.kills,
                 outcome.claim.won ? "won" : "lost");
    if (outcome.verdict == Verdict::Matches) {
        std::fprintf(out, "verified: the score matches the claim\n");
        return 0;
    }
    std::fprintf(out, "NOT verified: %s\n", outcome.message.c_str());
    return 1;
}
