#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Object.h"
#include "engine/time/Task.h"
#include "engine/time/TaskScheduler.h"
#include "game/battle/BattleMode.h"
#include "game/battle/DailyChallenge.h"
#include "game/battle/EnemyMgr.h"
#include "game/data/SettlementData.h"
#include "game/enemies/BattleContext.h"

class GameLogic;
class PlayerAttri;

// How a daily or endless run ended, for its settlement line, its records and its replay's claim.
struct ModeRunResult {
    BattleModeKind kind = BattleModeKind::Campaign;
    std::string date;     // the daily's day
    bool scored = false;  // the day's scored run (else practice)
    bool won = false;
    int kills = 0;
    int waves = 0;  // waves held (endless)
    int score = 0;
    std::optional<int> best;  // the day's best or the endless best waves, after this run
    std::string digest;       // 16 hex digits over the run's course (see Agent::Fold)
    int bestKills = 0;        // the endless best run's kills
};

// The battle controller, one per program run: it owns the wall's hit points, the kill count, the
// experience towards the next upgrade card and the queue of enemies still to spawn; it starts,
// pauses, resumes and settles battles in answer to the panels' events, and decides victory and
// defeat with their coin rewards. Every timed task of the battle runs on its task host. It is the
// enemies' battle context: the field's roots are its task host's, the live list the enemy manager's.
//
// The game entry owns it. Whoever may outlive it (a callback waiting for the tables) keeps an
// eng::Ref<Agent>, the same weak handle the scene's nodes and components are kept by.
class Agent : public BattleContext {
public:
    int killCount = 0;  // enemies killed in the current battle
    float currHp = 0;   // the wall's current hit points (no lower bound)
    EnemyMgr::SpawnQueue m_queue;
    std::shared_ptr<PlayerAttri> attri;  // the wall's statistics; only Hp is used
    bool isShowFire = false;             // the wall fire has been shown in this battle
    int exp = 0;                         // kills counted towards the next upgrade card
    int waveKills = 0;                   // kills of the current wave (the whole battle but in endless)
    int endlessWave = 0;                 // the endless defence's current wave, from 1
    int wavesHeld = 0;                   // endless waves killed to the last enemy

    // Told when a scored daily run starts (its replay is recorded from here) and when a daily or
    // endless run ends. Set by whoever records replays.
    static inline std::function<void(const DailyChallenge::Plan&)> onScoredDailyStart;
    static inline std::function<void(const ModeRunResult&)> onModeRunEnd;
    int stars = 0;  // the stars the last settled battle earned (0: a defeat)
    // The damage done to the wall in this battle by troop class, until its settlement.
    std::map<std::string, float> wallDamage;

    // Makes the class pools, hands itself to the enemy manager, starts the music, sets the fog
    // and waits for the configuration tables: only once all three are in does it listen to the
    // battle events and show the main panel.
    explicit Agent(GameLogic* taskHost);
    ~Agent() override;

    GameLogic* TaskHost() const { return taskHost.get(); }

    void Rigister();
    // Removes the battle listeners except "BackToMainPanel" (which stays for the program's life).
    void UnRegister();
    void InitUI();
    // The frame step, only while the battle runs: every live enemy, the deferred removals, the skills.
    void OnUpdate();

    // Starts a timed task on the task host; its first step runs before this returns.
    eng::TaskId StartTimedTask(eng::Task task) override;
    // Stops every timed task on the task host (spawning, the victory delay, the enemies' reactions).
    void StopTimedTasks();
    // Calls `cb` after `timer` seconds of battle time, unless the tasks are stopped first.
    void Delay(std::function<void()> cb, float timer);

    // --- event handlers
    void OnGameStartHandler();
    void OnReStartOrNext();
    void OnBackToMainPanel();
    void OnGetBackBattleHandler();
    void OnReleaseHeroSkill();
    void OnPlayerBeAttackHandler(float damage);
    void OnEnemyDeathHandler(int count);

    // --- the steps of a battle start; the upgrades are the mode's (BattleMode)
    void InitEnemy();
    void InitPlayer();
    void InitSkill();

    // The daily challenge or the endless defence starts at the next frame's update (whenever the
    // button was pressed in a frame, the battle starts at the same point of it, as its replay does).
    void RequestModeStart(BattleModeKind kind);
    bool HasPendingStart() const { return m_pendingStart.has_value(); }
    // Called by the game entry every frame: starts a requested run.
    void RunPendingStart();
    // The frame a scored or practice daily run started at, and its plan.
    uint64_t ModeStartFrame() const { return m_modeStartFrame; }
    const std::optional<DailyChallenge::Plan>& DailyPlan() const { return m_daily; }
    bool IsDailyScored() const { return m_dailyScored; }
    // The last daily or endless run's end, once it has ended.
    const std::optional<ModeRunResult>& LastModeResult() const { return m_lastResult; }
    // The enemies of the current wave: the level's, the daily's, or the endless wave's.
    int WaveTotal() const;
    // Jumps the endless run to wave `n` (a developer's shortcut to see a late wave).
    void JumpToWave(int n);

    // The coin figures of the battle just ended.
    SettlementData GetSettleData(bool isWin) const;
    // The experience needed for the next upgrade card: 4, 8, 12, 16 or 20 as the level goes on.
    int GetValueSelectCard() const;
    // The wall has, at the victory, all the hit points it started the battle with (the
    // settlement's perfect flag).
    bool IsPerfectVictory() const;

    // The battle's outcome is decided: its last kill is in (the victory is on its way) or it has
    // been settled (won, or lost when the wall fell). The rally and the hero skill are not sold then.
    bool IsBattleOver() const { return m_victoryPending || m_settled; }
    // The battle has been settled; nothing that happens after that is paid or shown.
    bool IsSettled() const { return m_settled; }
    // Names the current battle: a new one starts with "GameStart" and leaving ends it. Work asked for
    // in one battle (an enemy's template, the wall fire) checks it when it arrives.
    unsigned BattleSerial() const { return m_battle; }
    // Work asked for in battle `serial` may still land: that battle is the current one and unsettled.
    bool IsBattleLive(unsigned serial) const { return serial == m_battle && !m_settled; }

    // Destroys every enemy node (the target line stays).
    void ClearEnemyRoot();
    // Destroys every direct child of `parent`.
    void RemoveRootChild(eng::Node* parent);

    // --- the enemies' battle context
    eng::Node* EnemyRoot() const override;
    eng::Node* EffectRoot() const override;
    WeatherState Weather() const override;
    const EnemyList& LiveEnemies() const override;
    bool IsLive(const EnemyPtr& enemy) const override;
    void Leave(const EnemyPtr& enemy) override;
    void EnemiesAround(const EnemyPtr& centre, float range, float maxPeople,
                       EnemyList& around) const override;
    void NoteWallStrike(const std::string& troop, float damage) override;

    // Does what the main panel's start button does for `level` (a developer shortcut): false when
    // the wave table has no such level. Called before the tables are in, it starts the battle as
    // soon as they are (and answers true).
    bool QuickStart(int level);

private:
    static eng::Task DoSomething(std::function<void()> cb, float timer);
    void ShowWallFire();

    // Ends the battle with its settlement, once: hides the panels of the battle, pays and shows.
    void Settle(bool isWin);
    // A daily or endless run's end: its score and records, the defeat's kill coins.
    ModeRunResult EndModeRun(bool isWin);
    void StartDaily();
    void StartEndless();
    // Shows the battle panel for `count` enemies under `title`, as the start button does.
    void OpenBattle(int count, const std::string& title);
    void BeginEndlessWave(int n);
    void ShowModeLine(const std::string& text);
    static std::string ModeLineText(const ModeRunResult& result);
    // Folds a figure of the run's course into its digest: every kill and every blow on the wall
    // with its frame and the wall's hit points, and at the end every troop still on the field with
    // its place and hit points, bit for bit. Two builds that play the run alike give one digest.
    void Fold(uint64_t value);
    void FoldFloat(float value);
    // The kills of the current wave (the whole battle's in a campaign level).
    int WaveKills() const;

    eng::Ref<GameLogic> taskHost;
    // The frame's snapshots of the enemy lists, kept so that their room is reused frame to frame.
    EnemyMgr::EnemyList m_walk;
    EnemyMgr::EnemyList m_held;
    bool m_listening = false;
    unsigned m_battle = 0;
    bool m_victoryPending = false;
    bool m_settled = false;
    std::optional<BattleModeKind> m_pendingStart;
    uint64_t m_requestFrame = 0;
    int m_waveTotal = 0;
    std::optional<DailyChallenge::Plan> m_daily;
    bool m_dailyScored = false;
    bool m_modeRunLive = false;
    uint64_t m_modeStartFrame = 0;
    uint64_t m_digest = 0;
    float m_heldPower = 0;         // the player's hero charge, kept aside during a daily run
    bool m_heldFixedStep = false;  // the frame timing before a daily run
    std::optional<ModeRunResult> m_lastResult;
};
