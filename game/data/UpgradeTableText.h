#pragma once
#include <string>
#include <string_view>

#include "game/data/BaseAttData.h"
#include "game/data/OrderedTable.h"

// A table of shop upgrades keyed by the UpgradeType member name ("Att", "Range", ...), in the
// order the upgrades were added (the shop lists them so).
using UpgradeTable = OrderedTable<std::string, BaseAttData>;

// The text form of an upgrade table in the settings store: one JSON object whose members are the
// table's keys, each an object {"id", "skillType", "type", "_value"}. Members named after the
// record's derived values ("cost", "isMaxLevel") and any others are ignored when reading.
class UpgradeTableText {
public:
    static std::string Write(const UpgradeTable& table);
    // Reads `text` into `table` (replacing it) and returns true; on a fault leaves `table` alone,
    // describes the fault in `error` and returns false.
    static bool Read(std::string_view text, UpgradeTable& table, std::string& error);
};
