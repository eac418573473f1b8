#include "game/data/DataSave.h"

#include "engine/base/DateText.h"
#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/data/Define.h"
#include "game/framework/MsgEventSystem.h"

namespace {

BaseAttData Record(int16_t skillType, UpgradeType type, float value) {
    BaseAttData d;
    d.id = 1;
    d.skillType = skillType;
    d.type = type;
    d._value = value;
    return d;
}

void AddRecord(UpgradeTable& table, BaseAttData d) {
    table.Add(std::string(NameOf(d.type)), d);
}

}  // namespace

void DataSave::SetCoin(float value) {
    coin = value;
    MsgEventSystem::Dispatch(Define::Event_CoinChange, coin);
}

void DataSave::SetGemstone(float value) {
    gemstone = value;
    MsgEventSystem::Dispatch(Define::Event_GemstoneChange, gemstone);
}

UpgradeTable DataSave::DefaultBaseAttDatas() {
    UpgradeTable t;
    AddRecord(t, Record(0, UpgradeType::Att, 75));
    AddRecord(t, Record(0, UpgradeType::Range, 700));
    AddRecord(t, Record(0, UpgradeType::CoolDown, 10));
    AddRecord(t, Record(0, UpgradeType::MaxPeople, 1));
    AddRecord(t, Record(0, UpgradeType::PlusHp, 5000));
    return t;
}

UpgradeTable DataSave::DefaultHeroSkillDatas() {
    UpgradeTable t;
    AddRecord(t, Record(1, UpgradeType::Att, 200));
    AddRecord(t, Record(1, UpgradeType::Range, 4));
    AddRecord(t, Record(1, UpgradeType::MaxPeople, 10));
    return t;
}

void DataSave::Init() {
    Load();
    setupSkill = std::make_unique<SkillData>();
    setupSkill->att = 200;
    setupSkill->maxpeople = 10;
    setupSkill->range = 2;
    setupSkill->effectName = "hsqj";
}

void DataSave::Load() {
    loaded = true;
    eng::SettingsStore& store = eng::SettingsStore::Current();
    SetCoin(store.GetFloat(kCoinKey, Define::defautCoin));
    SetGemstone(store.GetFloat(kGemstoneKey, Define::defautGemstone));

    wave = store.GetInt(kWaveKey, 1);
    int advCount = store.GetInt(kRewardAdvCountKey, Define::rewardAdvCount);
    CurrenWave = wave;
    RewardAdvCount = advCount;
    if (IsNewDay()) RewardAdvCount = Define::rewardAdvCount;

    LoadUpgradeTable(kBaseAttKey, kBaseAttDamagedKey, BaseAttDatas, DefaultBaseAttDatas());
    LoadUpgradeTable(kHeroAttKey, kHeroAttDamagedKey, HeroSkillDatas, DefaultHeroSkillDatas());

    // Saves from before the wall could be upgraded lack its record.
    if (!BaseAttDatas.Contains(NameOf(UpgradeType::PlusHp)))
        AddRecord(BaseAttDatas, Record(0, UpgradeType::PlusHp, 5000));
}

void DataSave::LoadUpgradeTable(const char* key, const char* damagedKey, UpgradeTable& table,
                                const UpgradeTable& defaults) {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    std::string text = store.GetString(key, "{}");
    if (text != "{}") {
        std::string error;
        if (UpgradeTableText::Read(text, table, error)) return;
        // A damaged table must not stop the game: keep the text aside and start from the defaults.
        eng::Log::Warning(std::string("saved upgrades \"") + key + "\" cannot be read (" + error +
                          "); kept under \"" + damagedKey + "\", using the default upgrades");
        store.SetString(damagedKey, text);
    }
    for (const auto& entry : defaults)
        table.Add(entry.key, entry.value);
}

void DataSave::Save() {
    if (!loaded) {
        eng::Log::Warning("the player's state was not loaded yet; nothing is saved");
        return;
    }
    eng::SettingsStore& store = eng::SettingsStore::Current();
    eng::SettingsStore::Batch batch(store);
    store.SetFloat(kCoinKey, coin);
    store.SetFloat(kGemstoneKey, gemstone);
    store.SetInt(kWaveKey, wave);
    store.SetString(kBaseAttKey, UpgradeTableText::Write(BaseAttDatas));
    store.SetString(kHeroAttKey, UpgradeTableText::Write(HeroSkillDatas));
    store.SetInt(kRewardAdvCountKey, RewardAdvCount);
    lastTimer = eng::TodayMidnightText();
    store.SetString(kLastTimerKey, lastTimer);
}

bool DataSave::IsNewDay() {
    std::string text = eng::SettingsStore::Current().GetString(kLastTimerKey, eng::NowText());
    eng::DateTime last;
    if (!eng::ParseDateText(text, last)) {
        eng::Log::Warning("the date of the last save \"" + text + "\" cannot be read; not a new day");
        return false;
    }
    return eng::IsLaterDay(eng::Now(), last);
}

BaseAttData* DataSave::GetBaseAttData(UpgradeType key) {
    return BaseAttDatas.Find(NameOf(key));
}

BaseAttData* DataSave::GetHeroSkillData(UpgradeType key) {
    return HeroSkillDatas.Find(NameOf(key));
}

void DataSave::SetBaseAttData(UpgradeType key) {
    if (BaseAttDatas.Contains(NameOf(key))) ChangeValue(key, BaseAttDatas);
}

void DataSave::SetHeroSkillData(UpgradeType key) {
    if (HeroSkillDatas.Contains(NameOf(key))) ChangeValue(key, HeroSkillDatas);
}

BaseAttData* DataSave::ChangeValue(UpgradeType key, UpgradeTable& dic) {
    BaseAttData* d = dic.Find(NameOf(key));
    if (!d) return nullptr;
    bool hero = d->skillType == 1;
    float v = d->_value;
    switch (key) {
        case UpgradeType::Att:
            v = hero ? v + 50.0f : v + 7.0f;
            break;
        case UpgradeType::Range:
            if (hero) {
                if (v <= 5.0f) v = v + 1.0f;
            } else if (v <= 1400.0f) {
                v = v + 50.0f;
            }
            break;
        case UpgradeType::CoolDown:
            if (v > 3.0f) v = v - 0.05f;
            break;
        case UpgradeType::MaxPeople:
            if (v < (hero ? 21.0f : 11.0f)) v = v + 1.0f;
            break;
        case UpgradeType::PlusHp:
            if (!hero) v = v + 1000.0f;
            break;
        case UpgradeType::GetSkill:
            break;
    }
    d->_value = v;
    d->id += 1;
    return d;
}

void DataSave::Reset() {
    loaded = false;
    _state = GameState::Battle;
    setupSkill.reset();
    bulletCount = 50;
    coin = 0;
    gemstone = 0;
    BaseAttDatas.clear();
    HeroSkillDatas.clear();
    wave = 1;
    power = 0;
    CurrenWave = 1;
    RewardAdvCount = 8;
    lastTimer.clear();
}
