/*
 * Fetches the three tables in the background and answers lookups by scanning their rows in file
 * order. The constructor fills the arrival list and starts the loads; a finished load goes through
 * OnTableArrived, which parses the text, and MarkArrived, which ticks the table off and runs the
 * completion callback when none is missing. The row lookups hand out pointers into the vectors, so
 * such a pointer is good only until that table is read again.
 */
#include "game/data/DataMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/assets/AssetSystem.h"
#include "engine/base/Log.h"
#include "game/data/ConfigTableReader.h"
#include "game/data/Define.h"
#include "game/framework/LoadManager.h"

namespace {

// The last row of `skillType` whose level field `member` equals `level`.
const SkillData* LastByLevel(const std::vector<SkillData>& rows, int SkillData::*member, int level,
                             int skillType) {
    // The scan does not stop at a match, so a later row wins: with level 3 in rows 4 and 9, row 9
    // is returned.
    const SkillData* found = nullptr;
    for (const SkillData& row : rows)
        if (row.*member == level && row.type == skillType) found = &row;
    return found;
}

}  // namespace

DataMgr::DataMgr() : m_self(std::make_shared<DataMgr*>(this)) {
    // The list is filled before the loads start: IsCompleteLoad answers true on an empty list, and
    // MarkArrived can tick only names listed here.
    stateDic.emplace_back(kSkillInfo, false);
    stateDic.emplace_back(kEnemyInfo, false);
    stateDic.emplace_back(kWaveInfo, false);
    LoadCfg();
}

void DataMgr::LoadCfg() {
    for (const char* key : {kSkillInfo, kEnemyInfo, kWaveInfo}) {
        // The weak handle dies with the manager, so a load that ends afterwards finds nothing to
        // lock and leaves the freed object alone.
        std::weak_ptr<DataMgr*> self = m_self;
        std::string k = key;
        LoadManager::Instance().LoadAssetAsync<eng::TextAsset>(
            k, [self, k](std::shared_ptr<eng::TextAsset> asset) {
                std::shared_ptr<DataMgr*> alive = self.lock();
                if (!alive) return;
                (*alive)->OnTableArrived(k, asset ? &asset->text : nullptr);
                // By now the records own copies of their strings, so the text is not needed.
                eng::AssetSystem::Instance().Release(k);
            });
    }
}

void DataMgr::OnTableArrived(const std::string& key, const std::string* text) {
    if (!text) {
        eng::Log::Error("xml file:" + key + "no exist");
    } else {
        ConfigTableReader::Report report;
        if (key == kSkillInfo) {
            report = ConfigTableReader::ReadSkillTable(*text, key, skillDatas);
        } else if (key == kEnemyInfo) {
            report = ConfigTableReader::ReadEnemyTable(*text, key, enemyDatas);
        } else if (key == kWaveInfo) {
            report = ConfigTableReader::ReadWaveTable(*text, key, waveDatas);
        } else {
            eng::Log::Warning("DataMgr: no table is called \"" + key + "\"");
            return;
        }
        if (!report.parsed) {
            // The table keeps its empty list; the game does not start a battle on broken data.
            eng::Log::Error(report.fault);
            m_dataDamaged = true;
        }
        for (const std::string& line : report.skippedRows)
            eng::Log::Error(line);
    }
    // Reached for a missing or damaged table too, so that loading can end. It comes last because
    // the completion callback may run inside it and read the tables and the damage flag.
    MarkArrived(key);
}

void DataMgr::MarkArrived(const std::string& key) {
    for (auto& [name, arrived] : stateDic)
        if (name == key) arrived = true;
    if (IsCompleteLoad() && OnLoadCfgComplete) OnLoadCfgComplete();
}

bool DataMgr::IsCompleteLoad() const {
    for (const auto& entry : stateDic)
        if (!entry.second) return false;
    return true;
}

void DataMgr::AddListance(std::function<void()> act) {
    // Only stores the callback: when the tables have all arrived already, this call does not run
    // it.
    OnLoadCfgComplete = std::move(act);
}

const std::string& DataMgr::DataDamagedText() const {
    return Define::Msg_DataDamaged;
}

const SkillData* DataMgr::GetSkillDataById(int id, int skillType) const {
    for (const SkillData& row : skillDatas)
        if (row.id == id && row.type == skillType) return &row;
    return nullptr;
}

const SkillData* DataMgr::GetSkillDataByAttLevel(int id, int skillType) const {
    return LastByLevel(skillDatas, &SkillData::attLevel, id, skillType);
}

const SkillData* DataMgr::GetSkillDataByRangeLevel(int id, int skillType) const {
    return LastByLevel(skillDatas, &SkillData::rangeLevel, id, skillType);
}

const SkillData* DataMgr::GetSkillDataByCoolLevel(int id, int skillType) const {
    return LastByLevel(skillDatas, &SkillData::coolLevel, id, skillType);
}

const SkillData* DataMgr::GetSkillDataByPeopleLevel(int id, int skillType) const {
    return LastByLevel(skillDatas, &SkillData::peopleLevel, id, skillType);
}

const EnemyData* DataMgr::GetEnemyDataById(int id) const {
    for (const EnemyData& row : enemyDatas)
        if (row.id == id) return &row;
    return nullptr;
}

DataMgr::WaveQueue DataMgr::GetAssignWaveListById(int id) const {
    WaveQueue queue;
    for (const EnemyWaveData& row : waveDatas) {
        if (row.id != id) continue;
        // A group of 3 of type 1 and a group of 2 of type 4 queue up as 1, 1, 1, 4, 4.
        for (int i = 0; i < row.count; ++i) {
            EnemyWaveData entry;
            entry.id = row.id;
            entry.type = row.type;
            entry.level = row.level;
            entry.count = 0;
            queue.push_back(entry);
        }
    }
    return queue;
}

int DataMgr::GetAssigWaveCount(int id) const {
    // Summed in 64 bits and held to the int range, so that no table makes the count wrap around.
    int64_t total = 0;
    for (const EnemyWaveData& row : waveDatas)
        if (row.id == id) total += row.count;
    return static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

DataMgr::WaveEnemyTypes DataMgr::GetWaveEnemyType(int id) const {
    WaveEnemyTypes types;
    for (const EnemyWaveData& row : waveDatas) {
        if (row.id != id) continue;
        bool listed = false;
        for (const auto& entry : types)
            listed = listed || entry.first == row.type;
        // Rows with type and level (1, 4), (1, 7), (2, 5) give (1, 4), (2, 5): the second group of
        // type 1 is passed over.
        if (!listed) types.emplace_back(row.type, row.level);
    }
    return types;
}

int DataMgr::GetMaxWave() const {
    // Takes the last row, not the largest id, so the table must end with its highest level.
    return waveDatas.empty() ? 0 : waveDatas.back().id;
}
