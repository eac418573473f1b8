// The configuration tables: any text gives a report, never a crash, and every record read
// points back at a row of the text.
#include <cstdlib>

#include "FuzzInput.h"
#include "game/data/ConfigTableReader.h"

namespace {

template <class Record>
void Check(const ConfigTableReader::Report& report, const std::vector<Record>& rows) {
    if (report.rows.size() != rows.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = FuzzText(data, size);
    std::vector<EnemyData> enemies;
    Check(ConfigTableReader::ReadEnemyTable(text, "enemyInfo", enemies), enemies);
    std::vector<EnemyWaveData> waves;
    Check(ConfigTableReader::ReadWaveTable(text, "waveInfo", waves), waves);
    for (const EnemyWaveData& w : waves)
        if (w.count > EnemyWaveData::kMaxCount) std::abort();
    std::vector<SkillData> skills;
    Check(ConfigTableReader::ReadSkillTable(text, "skillInfo", skills), skills);
    return 0;
}
