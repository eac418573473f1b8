/*
 * Requests the three tables, parses each on arrival into its own record vector and answers queries
 * by scanning those vectors in row order. The constructor lists the keys in stateDic before it
 * starts the loads. Each arrival goes through OnTableArrived, which hashes and parses the text,
 * then has MarkArrived tick the key off and run the completion callback once none is outstanding.
 * Lookups hand out pointers into the vectors, so a pointer holds only while its vector is not
 * refilled or grown.
 */
#include "game/data/DataMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "engine/assets/AssetSystem.h"
#include "engine/base/Log.h"
#include "game/data/ConfigTableReader.h"
#include "game/data/Define.h"
#include "game/framework/LoadManager.h"

namespace {

// The last row of `skillType` whose level field `member` equals `level`.
const SkillData* LastByLevel(const std::vector<SkillData>& rows, int SkillData::*member, int level,
                             int skillType) {
    // The scan does not stop at a match: several rows of a skill can share one level in this field
    // while differing in the others, and the later row wins.
    const SkillData* found = nullptr;
    for (const SkillData& row : rows)
        if (row.*member == level && row.type == skillType) found = &row;
    return found;
}

}  // namespace

DataMgr::DataMgr() {
    // The entries must exist before a table arrives: MarkArrived only ticks off listed keys, and
    // IsCompleteLoad is true for an empty list.
    stateDic.emplace_back(kSkillInfo, false);
    stateDic.emplace_back(kEnemyInfo, false);
    stateDic.emplace_back(kWaveInfo, false);
    LoadCfg();
}

void DataMgr::LoadCfg() {
    for (const char* key : {kSkillInfo, kEnemyInfo, kWaveInfo}) {
        // A table that arrives after this manager is gone does nothing.
        eng::Ref<DataMgr> self(this);
        std::string k = key;
        LoadManager::Instance().LoadAssetAsync<eng::TextAsset>(
            k, [self, k](const std::shared_ptr<eng::TextAsset>& asset) {
                if (!self) return;
                self->OnTableArrived(k, asset ? &asset->text : nullptr);
                // Released only after OnTableArrived returns, because the pointer passed to it
                // refers to the text inside the asset.
                eng::AssetSystem::Instance().Release(k);
            });
    }
}

namespace {

// Folds each byte in by XOR and then a multiplication that wraps modulo 2^64. Passing an earlier
// result as `h` continues that hash, which is how RulesHash chains its parts. The unsigned char
// keeps bytes above 127 from being sign-extended.
uint64_t Fnv1a(std::string_view text, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

// Walks the keys in a fixed order, not in order of arrival, so the same texts give the same hash
// however the loads finished.
std::string DataMgr::RulesHash() const {
    uint64_t h = Fnv1a("shoucheng-tables");
    for (const char* key : {kSkillInfo, kEnemyInfo, kWaveInfo}) {
        h = Fnv1a(key, h);
        const uint64_t* text = nullptr;
        for (const auto& [name, hash] : m_textHashes)
            if (name == key) text = &hash;
        if (!text) return "missing";
        // Feeds the 64-bit hash in as eight bytes, lowest first, so the result does not depend on
        // the machine's byte order.
        for (int shift = 0; shift < 64; shift += 8)
            h = Fnv1a(std::string(1, static_cast<char>((*text >> shift) & 0xff)), h);
    }
    // Sixteen digits, padded with leading zeros, and the terminator.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

void DataMgr::OnTableArrived(const std::string& key, const std::string* text) {
    if (text) {
        // Keeps one hash per key: a table handed in again replaces its earlier hash.
        std::erase_if(m_textHashes, [&key](const auto& entry) { return entry.first == key; });
        m_textHashes.emplace_back(key, Fnv1a(*text));
    }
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
            // An unknown key leaves without MarkArrived, so it cannot complete the load.
            return;
        }
        if (!report.parsed) {
            // The table keeps its empty list; the game does not start a battle on broken data.
            eng::Log::Error(report.fault);
            // Only an unparsable text sets this; skipped rows are logged and the rest of the table
            // is used.
            m_dataDamaged = true;
        }
        for (const std::string& line : report.skippedRows)
            eng::Log::Error(line);
    }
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

// Only stores the callback. Set after the last table has arrived, it is not run from here, so a
// caller must also ask IsCompleteLoad.
void DataMgr::AddListance(std::function<void()> act) {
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
    for (const EnemyData& row : derivedEnemyDatas)
        if (row.id == id) return &row;
    return nullptr;
}

int DataMgr::GetMaxEnemyRow() const {
    int most = 0;
    for (const EnemyData& row : enemyDatas)
        most = std::max(most, row.id);
    return most;
}

// Appending can move the derived rows in memory, so a pointer GetEnemyDataById gave to one of them
// must not be kept across this call. Replacing a row changes it in place.
bool DataMgr::PutDerivedEnemyRow(const EnemyData& row) {
    for (const EnemyData& own : enemyDatas)
        if (own.id == row.id) return false;
    for (EnemyData& derived : derivedEnemyDatas)
        if (derived.id == row.id) {
            derived = row;
            return true;
        }
    derivedEnemyDatas.push_back(row);
    return true;
}

DataMgr::WaveQueue DataMgr::GetAssignWaveListById(int id) const {
    WaveQueue queue;
    for (const EnemyWaveData& row : waveDatas) {
        if (row.id != id) continue;
        // A group of count 3 followed by one of count 2 gives five entries; a count of zero or
        // less gives none.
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
    // Two groups of 2,000,000,000 sum to 4,000,000,000, which is answered as INT_MAX,
    // 2,147,483,647.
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
        // Groups (type 1, level 3), (type 2, level 5), (type 1, level 4) give (1, 3), (2, 5): a
        // type seen again keeps its first level.
        if (!listed) types.emplace_back(row.type, row.level);
    }
    return types;
}

// Takes the last row's id, not the largest, so the table has to list its levels in ascending
// order.
int DataMgr::GetMaxWave() const {
    return waveDatas.empty() ? 0 : waveDatas.back().id;
}
