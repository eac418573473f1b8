// contentcheck: checks the game's shipped content.
//
//   contentcheck [--strict] [--assets DIR]
//
// Reads DIR/config/{waveInfo,enemyInfo,skillInfo,giftCodes}.json (DIR defaults to the source
// assets folder) and checks that
//   - every table is a JSON array of rows whose members have the right kinds;
//   - every wave row names an existing enemy row and a troop type that has a behaviour class, the
//     rows of each level stand together and the levels ascend;
//   - every skill type 1 to 6 has its starting row (id 1) with every level field at 1;
//   - every other skill row sets exactly one level field, and the levels of each kind follow on
//     from 2 without a gap;
//   - every effectName names a node template (DIR/templates/<name>.json) and every iconName a
//     sprite of the "ui" atlas (DIR/atlases/ui/<name>.svg or .png);
//   - the gift-code file is well-formed.
// A missing effect template is a warning (the effects come with later work); --strict makes it
// an error. Each fault is printed with its file and row. Exit status: 0 without errors, 1 with
// errors, 2 on a bad command line.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "engine/base/TextFile.h"
#include "game/data/ConfigTableReader.h"
#include "game/data/GameTypes.h"
#include "game/data/GiftCodeFile.h"

namespace fs = std::filesystem;

namespace {

// Runs the checks and keeps the counts that decide the exit status. Each Check method goes the
// same way: read the file, have the table reader turn it into rows, report what the reader found,
// then look at the rows one by one. A fault is counted and the check carries on, so that one run
// shows as much as possible; only a file that cannot be read or parsed ends its own check early.
struct Checker {
    fs::path assets;
    bool strict = false;
    int errors = 0;
    int warnings = 0;

    void Error(const std::string& where, const std::string& what) {
        ++errors;
        std::printf("error: %s: %s\n", where.c_str(), what.c_str());
    }
    void Warning(const std::string& where, const std::string& what) {
        ++warnings;
        std::printf("warning: %s: %s\n", where.c_str(), what.c_str());
    }
    // A content name that comes with later work: a warning, or an error in strict mode.
    void Pending(const std::string& where, const std::string& what) {
        if (strict)
            Error(where, what);
        else
            Warning(where, what);
    }

    // The key is the file name without its ending: "enemyInfo" gives DIR/config/enemyInfo.json.
    std::string File(const std::string& key) const { return (assets / "config" / (key + ".json")).string(); }
    static std::string Row(const std::string& file, size_t row) {
        return file + ": row " + std::to_string(row);
    }

    // A failure is already reported when this returns false, so callers just return.
    bool Read(const std::string& file, std::string& text) {
        std::string error;
        if (eng::TextFile::Read(file, text, error)) return true;
        Error(file, error);
        return false;
    }

    // Reports what the table reader found; false when the table could not be read at all.
    bool ReportRead(const std::string& file, const ConfigTableReader::Report& report) {
        if (!report.parsed) {
            Error(file, report.fault);
            return false;
        }
        // Skipped rows are errors, yet the result is still true: the rows that could be read are
        // worth checking too.
        for (const std::string& line : report.skippedRows)
            Error(file, line);
        for (const std::string& line : report.unknownMembers)
            Warning(file, line);
        return true;
    }

    bool HasTemplate(const std::string& name) const {
        // The error_code overload keeps a file system failure from throwing; the template then
        // counts as missing.
        std::error_code ec;
        return fs::exists(assets / "templates" / (name + ".json"), ec);
    }
    bool HasUiSprite(const std::string& name) const {
        std::error_code ec;
        return fs::exists(assets / "atlases" / "ui" / (name + ".svg"), ec) ||
               fs::exists(assets / "atlases" / "ui" / (name + ".png"), ec);
    }

    // Returns the ids that wave rows may name. When the table cannot be read the set is empty, and
    // CheckWaves then reports every wave row as naming no enemy.
    std::set<int> CheckEnemies() {
        std::set<int> ids;
        std::string file = File("enemyInfo"), text;
        if (!Read(file, text)) return ids;
        std::vector<EnemyData> rows;
        ConfigTableReader::Report report = ConfigTableReader::ReadEnemyTable(text, "enemyInfo", rows);
        if (!ReportRead(file, report)) return ids;
        if (rows.empty()) Error(file, "the table has no rows");
        for (size_t i = 0; i < rows.size(); ++i) {
            const EnemyData& e = rows[i];
            // The index i counts the rows handed over by the reader, while report.rows[i] is the
            // row to print; the two part when the reader skips one.
            std::string where = Row(file, report.rows[i]);
            if (!ids.insert(e.id).second)
                Warning(where, "id " + std::to_string(e.id) + " is used twice; the first row wins");
            if (e.hp <= 0) Error(where, "hp must be above 0");
            if (e.att < 0) Error(where, "att must not be negative");
        }
        return ids;
    }

    // In a wave row, id is the level being played and level is the id of an enemy row. Mixing the
    // two up would check the wrong thing without failing to compile.
    void CheckWaves(const std::set<int>& enemyIds) {
        std::string file = File("waveInfo"), text;
        if (!Read(file, text)) return;
        std::vector<EnemyWaveData> rows;
        ConfigTableReader::Report report = ConfigTableReader::ReadWaveTable(text, "waveInfo", rows);
        if (!ReportRead(file, report)) return;
        // An empty table must end the check here, since rows.front() is used below.
        if (rows.empty()) {
            Error(file, "the table has no rows");
            return;
        }
        // Levels whose block of rows has ended; meeting one again means its rows do not stand
        // together.
        std::set<int> closedLevels;
        std::map<int, int> enemiesOfLevel;  // level -> enemies its rows queue
        std::map<int, std::string> firstRowOfLevel;
        int current = rows.front().id;
        for (size_t i = 0; i < rows.size(); ++i) {
            const EnemyWaveData& w = rows[i];
            std::string where = Row(file, report.rows[i]);
            // Negative counts are taken as 0 so that they cannot cancel others: 5 and -5 would
            // otherwise add up to a level without enemies.
            enemiesOfLevel[w.id] += std::max(w.count, 0);
            // emplace leaves an existing entry alone, so the first row of the level stays.
            firstRowOfLevel.emplace(w.id, where);
            if (!enemyIds.count(w.level))
                Error(where, "level " + std::to_string(w.level) + " names no row of enemyInfo");
            if (!HasTroopBehaviour(w.type)) {
                // The number may be no known type at all; its name is then left out of the message
                // if it comes back empty.
                std::string name(NameOf(static_cast<CharactorType>(w.type)));
                Error(where, "type " + std::to_string(w.type) + (name.empty() ? "" : " (" + name + ")") +
                                 " is not a troop type that can march");
            }
            if (w.count <= 0) Error(where, "count must be above 0");
            if (w.id < 1) Error(where, "id (the level) must be 1 or more");
            // A change of level closes the one before. Ids 1, 2, 1: at the last row 1 is already
            // closed, so the level continues after others. Ids 1, 3, 2: row 3 warns that levels 2
            // to 2 have no rows, and row 2, never closed but below 3, is out of order. The closed
            // test comes first because a returning level is often also a lower one.
            if (w.id != current) {
                closedLevels.insert(current);
                if (closedLevels.count(w.id))
                    Error(where, "level " + std::to_string(w.id) + " continues after other levels' rows");
                else if (w.id < current)
                    Error(where,
                          "level " + std::to_string(w.id) + " comes after level " + std::to_string(current));
                else if (w.id > current + 1)
                    Warning(where, "levels " + std::to_string(current + 1) + " to " +
                                       std::to_string(w.id - 1) + " have no rows");
                // Moves on even after an error, so the following rows of the same level do not
                // repeat it.
                current = w.id;
            }
        }
        if (rows.front().id != 1) Warning(Row(file, report.rows.front()), "the first level is not level 1");
        // Both maps were filled from the same rows, so each level here has a first row to point
        // at. The sum is 0 only if no row of the level has a count above 0.
        for (const auto& [level, enemies] : enemiesOfLevel)
            if (enemies == 0)
                Error(firstRowOfLevel[level],
                      "level " + std::to_string(level) + " has no enemies: its battle has nothing to fight");
    }

    void CheckSkills() {
        std::string file = File("skillInfo"), text;
        if (!Read(file, text)) return;
        std::vector<SkillData> rows;
        ConfigTableReader::Report report = ConfigTableReader::ReadSkillTable(text, "skillInfo", rows);
        if (!ReportRead(file, report)) return;

        // Pairs a field's name with a pointer to the member, so that one loop serves all four
        // level fields.
        struct Kind {
            const char* name;
            int SkillData::*level;
        };
        const Kind kinds[] = {{"attLevel", &SkillData::attLevel},
                              {"rangeLevel", &SkillData::rangeLevel},
                              {"coolLevel", &SkillData::coolLevel},
                              {"peopleLevel", &SkillData::peopleLevel}};
        std::map<int, bool> hasStart;
        // effect template name -> the rows naming it, for the templates that do not exist yet
        std::map<std::string, std::vector<size_t>> missingTemplates;
        // skill type -> kind -> levels present
        std::map<int, std::map<std::string, std::set<int>>> levels;
        for (size_t i = 0; i < rows.size(); ++i) {
            const SkillData& s = rows[i];
            std::string where = Row(file, report.rows[i]);
            // A row of unknown type is left out entirely: its levels, icon and effect are not
            // looked at.
            if (!SkillTypeFromInt(s.type)) {
                Error(where, "type " + std::to_string(s.type) + " is not a skill (1 to 6)");
                continue;
            }
            // Only the first row with id 1 of a type is its starting row. A second one is judged
            // as an upgrade row, and with all four fields at 1 it gets an error for each field and
            // one more for setting four.
            if (s.id == 1 && !hasStart[s.type]) {
                hasStart[s.type] = true;
                for (const Kind& k : kinds)
                    if (s.*k.level != 1)
                        Error(where, std::string("the starting row must have ") + k.name + " 1");
                // Level 1 is noted for every kind whatever the row holds, so a wrong starting
                // value, reported just above, does not also show up as a gap.
                for (const Kind& k : kinds)
                    levels[s.type][k.name].insert(1);
            } else {
                // Counts the fields that are not 0, negative ones included. A row with attLevel 3
                // and the rest 0 gives 1 and adds 3 to the attLevel set of its type; a value below
                // 2 is an error and stays out of the set.
                int set = 0;
                for (const Kind& k : kinds)
                    if (s.*k.level != 0) {
                        ++set;
                        if (s.*k.level < 2)
                            Error(where, std::string(k.name) + " of an upgrade row must be 2 or more");
                        else if (!levels[s.type][k.name].insert(s.*k.level).second)
                            Warning(where, std::string(k.name) + " " + std::to_string(s.*k.level) +
                                               " is listed twice; the later row wins");
                    }
                if (set != 1)
                    Error(where,
                          "an upgrade row must set exactly one of attLevel, rangeLevel, coolLevel and "
                          "peopleLevel (it sets " +
                              std::to_string(set) + ")");
            }
            if (s.iconName.empty())
                Error(where, "iconName is empty");
            else if (!HasUiSprite(s.iconName))
                Error(where, "iconName \"" + s.iconName + "\" is no sprite of the ui atlas");
            if (s.effectName.empty())
                Error(where, "effectName is empty");
            else if (!HasTemplate(s.effectName))
                missingTemplates[s.effectName].push_back(report.rows[i]);
        }
        // One message for each missing template instead of one for each row. If rows 3, 8 and 9
        // name the same one, it is printed at row 3 with "(and 2 more rows)".
        for (const auto& [name, named] : missingTemplates) {
            std::string also =
                named.size() > 1 ? " (and " + std::to_string(named.size() - 1) + " more rows)" : "";
            Pending(Row(file, named.front()) + also, std::string("effectName \"")
                                                         .append(name)
                                                         .append("\" names no node template (templates/")
                                                         .append(name)
                                                         .append(".json)"));
        }
        for (SkillType t : kAllSkillTypes) {
            int v = ToInt(t);
            // Without a starting row the sets lack level 1, and the walk below would report a gap
            // in each kind as well, hence the continue.
            if (!hasStart[v]) {
                Error(file, "skill " + std::string(NameOf(t)) + " (type " + std::to_string(v) +
                                ") has no row with id 1");
                continue;
            }
            for (const auto& [kind, present] : levels[v]) {
                // The set is in ascending order, so the levels should match a plain count from 1.
                // With 1, 2, 4 the count stands at 3 when 4 comes, and the message says that 4
                // follows 2. Only the first gap of a kind is reported, because everything after it
                // is out of reach anyway.
                int expect = 1;
                for (int lv : present) {
                    if (lv != expect) {
                        Warning(file, "skill " + std::string(NameOf(t)) + ": " + kind + " " +
                                          std::to_string(lv) + " follows " + std::to_string(expect - 1) +
                                          "; the levels after the gap cannot be reached");
                        break;
                    }
                    ++expect;
                }
            }
        }
    }

    void CheckGiftCodes() {
        std::string file = File("giftCodes"), text;
        if (!Read(file, text)) return;
        std::vector<GiftCodeFile::Gift> gifts;
        std::vector<std::string> problems;
        GiftCodeFile::Parse(text, file, gifts, problems);
        // The parser is given the file name and its problems are printed as they come, so they are
        // counted here rather than passed through Error, which would put a place in front.
        for (const std::string& p : problems) {
            ++errors;
            std::printf("error: %s\n", p.c_str());
        }
        // The number of codes is looked at only when the file has no problems, so that one bad
        // entry does not bring a second message about the count.
        if (problems.empty() && gifts.size() != 6)
            Warning(file, "lists " + std::to_string(gifts.size()) + " codes; the game hands out six");
    }
};

void Usage() {
    // Goes to stderr, which keeps stdout for the report alone.
    std::fprintf(stderr, "usage: contentcheck [--strict] [--assets DIR]\n");
}

}  // namespace

int main(int argc, char** argv) {
    Checker c;
    // Set before the arguments are read, so that --assets replaces it.
    c.assets = SC_SOURCE_ASSETS;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--strict") {
            c.strict = true;
        } else if (arg == "--assets" && i + 1 < argc) {
            // Takes the next argument as its value. With nothing after it, --assets fails the
            // condition above and ends in the usage text and status 2.
            c.assets = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            Usage();
            return 2;
        }
    }
    // The enemies come first because the waves are checked against their ids; the other two checks
    // stand alone.
    std::set<int> enemyIds = c.CheckEnemies();
    c.CheckWaves(enemyIds);
    c.CheckSkills();
    c.CheckGiftCodes();
    std::printf("contentcheck: %d error(s), %d warning(s)\n", c.errors, c.warnings);
    // Warnings do not change the status. The count itself is not returned, since a POSIX exit
    // status keeps only 8 bits and 256 errors would read as 0.
    return c.errors > 0 ? 1 : 0;
}
