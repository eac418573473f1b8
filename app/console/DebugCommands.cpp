/*
 * Runs typed debug commands against the live game. Run splits a line into words, finds the command
 * by its first word and hands the rest to its handler, whose Result becomes the reply. The
 * constructor registers the game's commands, and Add can put in more or replace one by name. The
 * handlers check their arguments before they change anything, then act through the game's own
 * managers, events and save data, so the game reacts as it does in play. A failure without text is
 * turned into the usage line, and a standard exception into a failure message.
 */
#include "app/console/DebugCommands.h"

#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>

#include "engine/base/CharConv.h"
#include "engine/scene/Node.h"
#include "engine/time/Time.h"
#include "game/battle/Agent.h"
#include "game/battle/BattleMode.h"
#include "game/battle/DailyChallenge.h"
#include "game/battle/EnemyMgr.h"
#include "game/battle/GameLogic.h"
#include "game/battle/SetUpFactory.h"
#include "game/battle/WeatherMgr.h"
#include "game/data/BattleKeys.h"
#include "game/data/DataMgr.h"
#include "game/data/DataSave.h"
#include "game/data/GameTypes.h"
#include "game/data/PlayerRecords.h"
#include "game/data/SaveRanges.h"
#include "game/enemies/BaseEnemy.h"
#include "game/framework/MsgEventSystem.h"
#include "game/framework/ResMgr.h"
#include "game/skills/ISkill.h"
#include "game/skills/SkillMgr.h"
#include "game/ui/BattlePause.h"
#include "game/ui/FirstBattleHints.h"

namespace {

using Result = DebugCommands::Result;
using Args = DebugCommands::Args;

// An empty text has a meaning: Run replaces it with the command's usage, so handlers return
// Fail("") for badly formed arguments and a message for anything else.
Result Fail(std::string text) {
    return {false, std::move(text)};
}

// The whole word must be the number: "12" passes, while "12a", "", "+5" and a value too large for
// an int are refused. `out` may already hold the 12 of "12a", so it is to be read only after a
// true answer.
bool ToInt(const std::string& s, int& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// As ToInt, the word must be used up to its end; the finite test also turns away an infinity or a
// NaN, which would otherwise pass later range checks or spread through positions and damage.
bool ToFloat(const std::string& s, float& out) {
    auto [end, ec] = eng::FromChars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// A member name ("Rain", "Lei", "Infantry") or its number.
template <class E>
bool ToEnum(const std::string& s, std::optional<E> (*fromName)(std::string_view),
            std::optional<E> (*fromInt)(int), E& out) {
    // The name is tried first, then the number.
    if (std::optional<E> v = fromName(s)) {
        out = *v;
        return true;
    }
    // The number goes through fromInt and not through a cast, so one that stands for no member is
    // refused. A null `fromInt` switches the numeric form off. On failure `out` is left as it was.
    int n = 0;
    if (fromInt && ToInt(s, n))
        if (std::optional<E> v = fromInt(n)) {
            out = *v;
            return true;
        }
    return false;
}

// Joins the names with '|' for the usage texts. They are built from the same arrays as the enums'
// members, so a member added to an array shows up in the usage without further work.
template <class E, size_t N>
std::string Names(const std::array<E, N>& all) {
    std::string text;
    for (E e : all) {
        if (!text.empty()) text += '|';
        text += NameOf(e);
    }
    return text;
}

// Null outside a battle. The agent belongs to GameLogic, so the pointer is for use within the
// handler and not for keeping.
Agent* BattleAgent() {
    GameLogic* logic = GameLogic::Instance();
    return logic ? logic->agent.get() : nullptr;
}

}  // namespace

DebugCommands::DebugCommands() {
    AddGameCommands();
}

// A known name has its usage and handler replaced in place, so it keeps its position in `help` and
// names stay unique.
void DebugCommands::Add(std::string name, std::string usage, Handler handler) {
    for (Command& c : m_commands)
        if (c.name == name) {
            c.usage = std::move(usage);
            c.handler = std::move(handler);
            return;
        }
    m_commands.push_back({std::move(name), std::move(usage), std::move(handler)});
}

// The match is exact, including case. The pointer goes into the command vector, so it is good only
// until the next Add that makes the vector grow.
const DebugCommands::Command* DebugCommands::Find(std::string_view name) const {
    for (const Command& c : m_commands)
        if (c.name == name) return &c;
    return nullptr;
}

std::vector<std::string> DebugCommands::Usages() const {
    std::vector<std::string> out;
    out.reserve(m_commands.size());
    for (const Command& c : m_commands)
        out.push_back(c.usage);
    return out;
}

// Spaces and tabs separate words and there is no quoting, so an argument cannot contain a blank. A
// line such as "  coins   50 " gives the words "coins" and "50".
DebugCommands::Result DebugCommands::Run(std::string_view line) {
    Args words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Blanks at the end of the line leave `i` equal to `start`; without this test they would
        // add an empty word and upset the handlers' argument counts.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    if (words.empty()) return Fail("an empty command");
    const Command* command = Find(words[0]);
    if (!command) {
        std::string known;
        for (const Command& c : m_commands)
            known += (known.empty() ? "" : ", ") + c.name;
        return Fail("unknown debug command \"" + words[0] + "\" (known: " + known + ")");
    }
    // The command's own name is dropped, so a[0] in a handler is the first argument.
    Args args(words.begin() + 1, words.end());
    try {
        // `command` is used again after the handler returns, so a handler must not call Add: a
        // growing vector would leave this pointer dangling.
        Result r = command->handler(args);
        if (!r.ok && r.text.empty()) r.text = "usage: " + command->usage;
        return r;
    } catch (const std::exception& e) {
        return Fail(words[0] + " failed: " + e.what());
    }
}

void DebugCommands::AddGameCommands() {
    // The usages are gathered when `help` runs, so commands added later are listed too. The
    // handler keeps `this` and is valid only as long as this object is.
    Add("help", "help", [this](const Args&) {
        std::string text;
        for (const std::string& u : Usages())
            text += (text.empty() ? "" : "\n") + u;
        return Result{true, text};
    });

    Add("weather", "weather <" + Names(kAllWeatherStates) + ">", [](const Args& a) {
        WeatherState state;
        if (a.size() != 1 || !ToEnum(a[0], &WeatherStateFromName, &WeatherStateFromInt, state))
            return Fail("");
        WeatherMgr::Instance().ChangeWeather(state);
        return Result{true, "weather " + std::string(NameOf(state))};
    });

    // The enemy is made by the game's own factory (its template loaded, a pooled node, a behaviour
    // object, the statistics of the enemy row); once it stands on the field it is moved to (x, y)
    // of the enemy root's frame (x from -375 to 375, y up from the bottom edge; 1400 is the top).
    Add("spawn", "spawn <troop type> <enemy row> <x> <y>", [](const Args& a) {
        CharactorType type;
        int row = 0;
        float x = 0, y = 0;
        // The count is tested first because the tests after it read a[0] to a[3]; the other
        // handlers rely on the same order.
        if (a.size() != 4 || !ToEnum(a[0], &CharactorTypeFromName, &CharactorTypeFromInt, type) ||
            !ToInt(a[1], row) || !ToFloat(a[2], x) || !ToFloat(a[3], y))
            return Fail("");
        if (!HasTroopBehaviour(type)) return Fail(std::string(NameOf(type)) + " has no troop behaviour");
        // The row is checked here so that a wrong number gives a clear reply before the factory is
        // asked for anything.
        if (DataMgr::HasInstance() && !DataMgr::Instance().GetEnemyDataById(row))
            return Fail("the enemy table has no row " + std::to_string(row));
        Agent* agent = BattleAgent();
        if (!agent) return Fail("the battle scene is not loaded");
        std::string templateName(NameOf(type));
        SetUpFactory().CreateEnemy(type, row, templateName, agent);
        // Asked right after the factory's own request, this answer comes right after the enemy is
        // entered in the live list.
        ResMgr::Instance().GetNodeAsyc(templateName, [templateName, x, y](const ResMgr::TemplatePtr&) {
            // This may run after the handler has returned, so the name and the position are
            // captured by value.
            const EnemyMgr::EnemyList& list = EnemyMgr::Instance().GetList();
            if (list.empty()) return;
            // The newest enemy is the last in the list. rfind(name, 0) == 0 means "starts with",
            // so an enemy of another template that happens to be last is not moved.
            eng::Node* node = list.back()->Self();
            if (node && node->Name().rfind(templateName, 0) == 0) node->SetLocalPosition({x, y, 0});
        });
        // Says "spawning" because the template may still be loading when the reply is given.
        return Result{
            true, "spawning " + templateName + " (row " + std::to_string(row) + ") at " + a[2] + ", " + a[3]};
    });

    // The skill's hit event, as its projectile would send it, addressed to one live enemy.
    Add("hit", "hit <" + Names(kAllSkillTypes) + "> <enemy index> <damage>", [](const Args& a) {
        SkillType skill;
        int index = 0;
        float damage = 0;
        if (a.size() != 3 || !ToEnum(a[0], &SkillTypeFromName, &SkillTypeFromInt, skill) ||
            !ToInt(a[1], index) || !ToFloat(a[2], damage))
            return Fail("");
        // The index is a position in the list as it is now, so it should be read from the enemies'
        // state just before. The negative test has to come before the cast to size_t.
        const EnemyMgr::EnemyList& list = EnemyMgr::Instance().GetList();
        if (index < 0 || index >= static_cast<int>(list.size()))
            return Fail("no enemy " + std::to_string(index) + " (" + std::to_string(list.size()) +
                        " on the field)");
        eng::NodeRef target = list[static_cast<size_t>(index)]->SelfRef();
        // The event's key depends on the skill, so the hit reaches whatever listens for that
        // skill. The reply tells that the event was sent, not how much health was lost.
        MsgEventSystem::Dispatch(BattleKeys::Event_Hit(skill), target, damage);
        return Result{true, std::string(NameOf(skill)) + " hits enemy " + a[1] + " for " + a[2]};
    });

    // As an unlock card does.
    Add("grant", "grant <" + Names(kAllSkillTypes) + ">", [](const Args& a) {
        SkillType skill;
        if (a.size() != 1 || !ToEnum(a[0], &SkillTypeFromName, &SkillTypeFromInt, skill)) return Fail("");
        SkillMgr& skills = SkillMgr::Instance();
        // A skill that is already held counts as success, so a script can grant it again without
        // failing. After the update the skill is looked up once more, as that is how a type that
        // could not be granted is noticed.
        if (skills.HasSkill(skill)) return Result{true, std::string(NameOf(skill)) + " is already held"};
        skills.UpdateSkill(skill, UpgradeType::GetSkill);
        if (!skills.HasSkill(skill)) return Fail("no skill of type " + a[0]);
        return Result{true, "granted " + std::string(NameOf(skill))};
    });

    // As an upgrade card does: one level of the skill's damage, range, cooldown or target count.
    Add("upgrade", "upgrade <" + Names(kAllSkillTypes) + "> <Att|Range|CoolDown|MaxPeople>",
        [](const Args& a) {
            SkillType skill;
            UpgradeType kind;
            if (a.size() != 2 || !ToEnum(a[0], &SkillTypeFromName, &SkillTypeFromInt, skill) ||
                !ToEnum(a[1], &UpgradeTypeFromName, &UpgradeTypeFromInt, kind))
                return Fail("");
            // ToEnum accepts the other members of UpgradeType as well, such as GetSkill, so they
            // are turned away here with a reason.
            if (kind != UpgradeType::Att && kind != UpgradeType::Range && kind != UpgradeType::CoolDown &&
                kind != UpgradeType::MaxPeople)
                return Fail("a skill is upgraded in Att, Range, CoolDown or MaxPeople");
            SkillMgr& skills = SkillMgr::Instance();
            std::shared_ptr<ISkill> held = skills.GetSkill(skill);
            if (!held || !held->_data())
                return Fail(std::string(NameOf(skill)) + " is not held (grant it first)");
            // A copy, because the update may change the held data in place; a reference would
            // compare the data with itself and never see a raise. If attLevel goes from 2 to 3 the
            // reply is "raised one level"; if all four levels are unchanged it is "at its last
            // level".
            SkillData before = *held->_data();
            skills.UpdateSkill(skill, kind);
            const SkillData& after = *held->_data();
            bool raised = after.attLevel != before.attLevel || after.rangeLevel != before.rangeLevel ||
                          after.coolLevel != before.coolLevel || after.peopleLevel != before.peopleLevel;
            return Result{true, std::string(NameOf(skill)) + " " + a[1] +
                                    (raised ? " raised one level" : " is at its last level")};
        });

    Add("coins", "coins <n>", [](const Args& a) {
        float n = 0;
        if (a.size() != 1 || !ToFloat(a[0], n)) return Fail("");
        // Sets the amount and does not add to it: `coins 500` sent twice still asks for 500.
        // `gems` works the same way.
        DataSave::SetCoin(n);
        return Result{true, "coins " + a[0]};
    });

    Add("gems", "gems <n>", [](const Args& a) {
        float n = 0;
        if (a.size() != 1 || !ToFloat(a[0], n)) return Fail("");
        DataSave::SetGemstone(n);
        return Result{true, "gemstones " + a[0]};
    });

    // Unlocks levels up to n and selects n for the next battle; n stays within what a save holds.
    Add("level", "level <n>", [](const Args& a) {
        int n = 0;
        if (a.size() != 1 || !ToInt(a[0], n) || n < 1 || n > DataSave::kMaxWave) return Fail("");
        // Both values are written whatever they were, so a smaller n also takes levels back: after
        // `level 10`, `level 3` leaves 3 as the newest unlocked one.
        DataSave::wave = n;
        DataSave::CurrenWave = n;
        return Result{true, "level " + a[0] + " unlocked and selected"};
    });

    // Every live enemy dies now, each the way its troop type dies.
    Add("kill", "kill all", [](const Args& a) {
        if (a.size() != 1 || a[0] != "all") return Fail("");
        // Works on a copy, since a death may take its enemy out of the live list, which would
        // upset a loop running over that list.
        EnemyMgr::EnemyList copy = EnemyMgr::Instance().GetList();
        for (const EnemyMgr::EnemyPtr& enemy : copy)
            if (enemy) enemy->OnDeathHandler();
        return Result{true, "killed " + std::to_string(copy.size())};
    });

    // The global time scale, as the speed-up switch sets it (1.5).
    Add("hints", "hints <seen|reset>", [](const Args& a) {
        if (a.size() != 1 || (a[0] != "seen" && a[0] != "reset")) return Fail("");
        FirstBattleHints::SetAllSeen(a[0] == "seen");
        return Result{true,
                      a[0] == "seen" ? "first-battle hints marked seen" : "first-battle hints to show again"};
    });

    // The endless run goes on from wave n: the enemies of the wave it was in leave the field.
    Add("wave", "wave <n>", [](const Args& a) {
        int n = 0;
        if (a.size() != 1 || !ToInt(a[0], n) || n < 1 || n > 100000) return Fail("");
        GameLogic* logic = GameLogic::Instance();
        // The agent is tested before IsSettled is asked of it. A settled run is refused, as there
        // is no battle left to move on.
        if (!logic || !logic->agent || BattleMode::Kind() != BattleModeKind::Endless ||
            logic->agent->IsSettled())
            return Fail("no endless run to move on");
        logic->agent->JumpToWave(n);
        return Result{true, "endless wave " + a[0]};
    });

    // The modes' records: the endless defence's best run, and today's daily challenge as a scored
    // run of that score (spent), which is also the day's best.
    Add("records", "records <best waves> <best kills> <daily score>", [](const Args& a) {
        int n[3] = {};
        if (a.size() != 3) return Fail("");
        // All three numbers are checked before the store below, so a bad one leaves the records as
        // they were.
        for (size_t i = 0; i < 3; ++i)
            if (!ToInt(a[i], n[i]) || !SaveRanges::Record(n[i])) return Fail("");
        std::string today = DailyChallenge::Today();
        // The score is used twice, as the day's result and as its best: `records 12 340 900`
        // stores 12 waves, 340 kills and 900 for both, each under today's date.
        PlayerRecords{n[0], n[1], today, n[2], today, n[2]}.Store();
        return Result{true,
                      "best endless run " + a[0] + " waves, " + a[1] + " kills; today's daily score " + a[2]};
    });

    Add("speed", "speed <factor>", [](const Args& a) {
        float f = 0;
        // Zero is allowed and stops scaled time, and 100 is the upper limit, both included.
        if (a.size() != 1 || !ToFloat(a[0], f) || f < 0 || f > 100) return Fail("");
        // A pause the player is in (the pause panel, the question before leaving) stays: the speed
        // applies when it ends.
        BattlePause& pause = BattlePause::Instance();
        // The speed is given to BattlePause and not written to the time scale directly, which
        // would end a pause the player is in. Held() then only picks the wording: `speed 2`
        // answers "time scale 2", with "once the pause ends" added during a pause.
        pause.SetSpeed(f);
        return Result{true, "time scale " + a[0] + (pause.Held() ? " once the pause ends" : "")};
    });
}
