#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Object.h"
#include "game/data/EnemyData.h"
#include "game/data/EnemyWaveData.h"
#include "game/data/SkillData.h"
#include "game/framework/Singleton.h"

// Loads the three balance tables (skill levels, enemy statistics, the make-up of every level) once
// at start and answers the lookups of the battle controller, the spawner, the enemy factory, the
// skill manager and the menus. The records are shared read-only: a caller that wants to change one
// copies it first.
class DataMgr : public Singleton<DataMgr>, public eng::Object {
public:
    // The table keys, in the order they are requested.
    static constexpr const char* kSkillInfo = "skillInfo";
    static constexpr const char* kEnemyInfo = "enemyInfo";
    static constexpr const char* kWaveInfo = "waveInfo";

    // A spawn queue: one entry per enemy, head first.
    using WaveQueue = std::deque<EnemyWaveData>;
    // Troop type -> enemy row id, in the order the types first appear in the level.
    using WaveEnemyTypes = std::vector<std::pair<int, int>>;

    std::vector<SkillData> skillDatas;
    std::vector<EnemyData> enemyDatas;
    std::vector<EnemyWaveData> waveDatas;
    std::vector<EnemyData> derivedEnemyDatas;  // beyond the table's rows (never written to it)
    // Whether each table has arrived: "skillInfo", "enemyInfo", "waveInfo", in this order.
    std::vector<std::pair<std::string, bool>> stateDic;
    // Called once, when the last of the three tables has arrived.
    std::function<void()> OnLoadCfgComplete;

    // Starts the three loads; each completes on its own in a later frame, in any order.
    void LoadCfg();
    // Every table has arrived (also a damaged or missing one: the game then starts without it).
    bool IsCompleteLoad() const;
    // Replaces the completion callback.
    void AddListance(std::function<void()> act);

    // A table arrived that is not valid JSON: the game cannot be played and the loading screen says
    // so with DataDamagedText() in place of the main panel.
    bool IsDataDamaged() const { return m_dataDamaged; }
    const std::string& DataDamagedText() const;

    // The first row with that id and skill type, or null.
    const SkillData* GetSkillDataById(int id, int skillType) const;
    // The last row of the skill whose level field equals `id` (the wanted level), or null.
    const SkillData* GetSkillDataByAttLevel(int id, int skillType) const;
    const SkillData* GetSkillDataByRangeLevel(int id, int skillType) const;
    const SkillData* GetSkillDataByCoolLevel(int id, int skillType) const;
    const SkillData* GetSkillDataByPeopleLevel(int id, int skillType) const;
    // The first enemy row with that id (a row of the table, else one derived beyond it), or null.
    const EnemyData* GetEnemyDataById(int id) const;
    // The largest id of the enemy table's rows (0 for an empty table).
    int GetMaxEnemyRow() const;
    // Rows beyond the table's last, made by rule for the endless defence: a row with an id the
    // table holds is refused, one with an id already derived replaces it.
    bool PutDerivedEnemyRow(const EnemyData& row);

    // A new queue holding one entry (count 0) per enemy of level `id`, group after group.
    WaveQueue GetAssignWaveListById(int id) const;
    // How many enemies level `id` holds: the kills that win it.
    int GetAssigWaveCount(int id) const;
    // Each troop type of level `id` with the enemy row of its first group.
    WaveEnemyTypes GetWaveEnemyType(int id) const;
    // The id of the last wave row: the number of the last level. The list must not be empty
    // (0 is answered then).
    int GetMaxWave() const;

    // A hash of the three tables' texts as they arrived (16 hex digits): two copies of the game play
    // a battle alike only with the same tables. "missing" stands for a table that has not arrived.
    std::string RulesHash() const;

    // Hands one table's text in as if its asset had arrived (`text` null: the asset is missing).
    // The loads started by the constructor end up here.
    void OnTableArrived(const std::string& key, const std::string* text);

private:
    friend class Singleton<DataMgr>;
    DataMgr();

    void MarkArrived(const std::string& key);

    bool m_dataDamaged = false;
    std::vector<std::pair<std::string, uint64_t>> m_textHashes;  // table key -> hash of its text
};
