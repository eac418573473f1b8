#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/EnemyData.h"
#include "game/data/EnemyWaveData.h"
#include "game/data/SkillData.h"

// Reads the configuration tables (a JSON array of objects whose member names are the record's
// field names) into records. Integer fields take JSON integers; real fields take any JSON number;
// string fields take strings. A member left out keeps its default, and members with no field are
// ignored (but listed, so the content checker can point at typing mistakes). A row whose member is
// of the wrong kind or out of range (an integer beyond int or beyond the field's maximum, a real
// beyond float) is skipped and reported with table, row and member; a text that is not a JSON
// array (or nests too deeply, or is too long) is rejected as a whole, with the place of the fault.
class ConfigTableReader {
public:
    struct Report {
        bool parsed = false;                      // the text was a JSON array
        std::string fault;                        // why not, with line and column
        std::vector<std::string> skippedRows;     // one line per skipped row
        std::vector<std::string> unknownMembers;  // one line per member with no field
        std::vector<size_t> rows;                 // for every record read, its row in the file (from 0)
    };

    static Report ReadEnemyTable(std::string_view text, std::string_view table, std::vector<EnemyData>& out);
    static Report ReadWaveTable(std::string_view text, std::string_view table,
                                std::vector<EnemyWaveData>& out);
    static Report ReadSkillTable(std::string_view text, std::string_view table, std::vector<SkillData>& out);
};
