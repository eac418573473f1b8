/*
 * Holds the player's state in static members and keeps it in step with the settings store. Load
 * reads and checks each persistent value, puts unusable text aside through KeepAside and falls
 * back to a default; only at its end does it set `loaded`, without which Save and Commit write
 * nothing. From then on Commit compares the live values with `written`, the copy of what was last
 * stored, and writes the differences, called by the setters and by a writer registered with the
 * store. Save writes everything and renews that copy.
 */
#include "game/data/DataSave.h"

#include <climits>
#include <cmath>
#include <optional>

#include "engine/base/DateText.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"
#include "game/data/Define.h"
#include "game/data/GiftCodeFile.h"
#include "game/data/LevelStars.h"
#include "game/data/PlayerRecords.h"
#include "game/data/PlayerSettings.h"
#include "game/data/SaveNotice.h"
#include "game/framework/MsgEventSystem.h"

namespace {

// A record's `id` is its upgrade level, so each default starts at level 1.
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

// Compares in table order, so the same records in another order count as different. The size check
// comes first because the loop tests only the first iterator against its end.
bool SameRecords(const UpgradeTable& a, const UpgradeTable& b) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        const BaseAttData& l = x->value;
        const BaseAttData& r = y->value;
        if (x->key != y->key || l.id != r.id || l.skillType != r.skillType || l.type != r.type ||
            l._value != r._value)
            return false;
    }
    return true;
}

// Replaces each record whose level or value is out of bounds by the default record of its key
// (dropped when there is none); answers whether any was.
bool CheckRecords(const char* key, UpgradeTable& table, const UpgradeTable& defaults) {
    // Builds a second table instead of editing the one being iterated; good and replaced records
    // keep their relative order.
    UpgradeTable checked;
    bool replaced = false;
    for (const auto& entry : table) {
        const BaseAttData& d = entry.value;
        if (SaveRanges::Upgrade(d)) {
            checked.Add(entry.key, d);
            continue;
        }
        replaced = true;
        const BaseAttData* def = defaults.Find(entry.key);
        eng::Log::Warning(std::string("saved upgrade \"") + key + "\" record \"" +
                          eng::ShortText(entry.key, 20) + "\" has level " + std::to_string(d.id) +
                          " and value " + eng::FormatGeneral(d._value) +
                          (def ? "; using its first level" : "; left out"));
        if (def) checked.Add(entry.key, *def);
    }
    table = std::move(checked);
    return replaced;
}

}  // namespace

// The value is assigned before the event, so listeners that read Coin() see the new amount. Commit
// comes last and also writes whatever else has changed since the last write.
void DataSave::SetCoin(float value) {
    coin = value;
    MsgEventSystem::Dispatch(Define::Event_CoinChange, coin);
    SaveNotice::Paid();
    Commit();
}

void DataSave::SetGemstone(float value) {
    gemstone = value;
    MsgEventSystem::Dispatch(Define::Event_GemstoneChange, gemstone);
    SaveNotice::Paid();
    Commit();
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
    // These battle parameters are constants; the upgrades loaded into HeroSkillDatas do not enter
    // here.
    setupSkill = std::make_unique<SkillData>();
    setupSkill->att = 200;
    setupSkill->maxpeople = 10;
    setupSkill->range = 2;
    setupSkill->effectName = "hsqj";
}

void DataSave::Load() {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    // Set before any value is checked: KeepAside raises damageNotice later, and assigning it
    // afterwards would lose that.
    damageNotice = store.StartedFresh();
    replacedNotice = !store.ReplacedEarlier().empty();
    copyRefusedNotice = store.GetHealth() == eng::SettingsStore::Health::CopyRefused;
    // Checked here without the tables, which load later: amounts not negative, levels in bounds.
    SetCoin(LoadAmount(kCoinKey, Define::defautCoin));
    SetGemstone(LoadAmount(kGemstoneKey, Define::defautGemstone));

    wave = store.GetInt(kWaveKey, 1);
    if (!SaveRanges::Wave(wave)) {
        // KeepAside is called inside the message and does the actual keeping, so removing this
        // warning would also drop the stored text and the player's notice. The other warnings in
        // this class that name a kept key work the same way.
        eng::Log::Warning("saved level " + std::to_string(wave) + " is out of bounds; kept under \"" +
                          KeepAside(kWaveKey, std::to_string(wave)) + "\", starting from level 1");
        wave = 1;
    }
    int advCount = store.GetInt(kRewardAdvCountKey, Define::rewardAdvCount);
    if (!SaveRanges::RewardAdvCount(advCount)) {
        eng::Log::Warning("saved rewarded videos left " + std::to_string(advCount) +
                          " is out of bounds; kept under \"" +
                          KeepAside(kRewardAdvCountKey, std::to_string(advCount)) + "\", allowing " +
                          std::to_string(Define::rewardAdvCount));
        advCount = Define::rewardAdvCount;
    }
    CheckSpentFlags();
    CheckModeRecords();
    PlayerSettings::Apply();
    CurrenWave = wave;
    RewardAdvCount = advCount;
    // Must run before the next Save, which replaces the stored date with today's and would hide
    // the change of day.
    if (IsNewDay()) RewardAdvCount = Define::rewardAdvCount;

    LoadUpgradeTable(kBaseAttKey, BaseAttDatas, DefaultBaseAttDatas());
    LoadUpgradeTable(kHeroAttKey, HeroSkillDatas, DefaultHeroSkillDatas());

    // Saves from before the wall could be upgraded lack its record.
    if (!BaseAttDatas.Contains(NameOf(UpgradeType::PlusHp)))
        AddRecord(BaseAttDatas, Record(0, UpgradeType::PlusHp, 5000));
    LoadLevelStars();

    // With no copy of the stored values, the first Commit after loading becomes a full Save. That
    // puts the defaults chosen above into the store, and writes the renewed video allowance
    // together with today's date.
    written.reset();
    loaded = true;
    // Static, so that a second Load does not register the writer again; Reset leaves it registered
    // too.
    static int frameWriter = 0;
    if (!frameWriter)
        frameWriter = eng::SettingsStore::AddFrameWriter([] {
            Commit();
            SaveNotice::Watch();
        });
    SaveNotice::Reset();
}

float DataSave::LoadAmount(const char* key, float def) {
    float v = eng::SettingsStore::Current().GetFloat(key, def);
    if (SaveRanges::Amount(v)) return v;
    eng::Log::Warning(std::string("saved \"") + key + "\" " + eng::FormatGeneral(v) +
                      " is not a usable amount; kept under \"" + KeepAside(key, eng::FormatGeneral(v)) +
                      "\", using " + eng::FormatGeneral(def));
    return def;
}

// Keeps an unusable stored text under the first free "<key>.damaged", "<key>.damaged.2", ... key,
// so that no earlier kept text is overwritten; answers the key used.
std::string DataSave::KeepAside(const char* key, const std::string& text) {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    std::string aside = std::string(key) + ".damaged";
    // With "coin.damaged" and "coin.damaged.2" taken, the loop ends at "coin.damaged.3".
    for (int n = 2; store.HasKey(aside); ++n)
        aside = std::string(key) + ".damaged." + std::to_string(n);
    store.SetString(aside, text);
    damageNotice = true;
    return aside;
}

void DataSave::LoadLevelStars() {
    LevelStars::Clear();
    std::string text = eng::SettingsStore::Current().GetString(kLevelStarsKey, "");
    std::string error;
    if (LevelStars::Read(text, kMaxWave, error)) return;
    eng::Log::Warning(std::string("saved stars cannot be read (") + error + "); kept under \"" +
                      KeepAside(kLevelStarsKey, text) + "\", starting without stars");
}

// Ends in one of three ways: a readable text fills the table, with out-of-bounds records replaced;
// an unreadable one is kept aside and the defaults are added; a missing key or "{}" adds the
// defaults without a warning. A readable table that merely lacks a record is not completed here,
// which is why Load adds PlusHp itself.
void DataSave::LoadUpgradeTable(const char* key, UpgradeTable& table, const UpgradeTable& defaults) {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    std::string text = store.GetString(key, "{}");
    if (text != "{}") {
        std::string error;
        if (UpgradeTableText::Read(text, table, error)) {
            // CheckRecords has already changed the table by the time the warning is made, but
            // `text` still holds the stored form, and that is what is kept.
            if (CheckRecords(key, table, defaults))
                eng::Log::Warning(std::string("saved upgrades \"") + key + "\" kept as they were under \"" +
                                  KeepAside(key, text) + "\"");
            return;
        }
        // A damaged table must not stop the game: keep the text aside and start from the defaults.
        eng::Log::Warning(std::string("saved upgrades \"") + key + "\" cannot be read; kept under \"" +
                          KeepAside(key, text) + "\", using the default upgrades (" + eng::ShortText(error) +
                          ")");
    }
    for (const auto& entry : defaults)
        table.Add(entry.key, entry.value);
}

// The values are listed in the order of Written's fields; a field added to one must be added to
// the other at the same place, and to Save and Commit.
DataSave::Written DataSave::Current() {
    return Written{coin, gemstone, wave, RewardAdvCount, BaseAttDatas, HeroSkillDatas, LevelStars::Text()};
}

void DataSave::Save() {
    if (!loaded) {
        eng::Log::Warning("the player's state was not loaded yet; nothing is saved");
        return;
    }
    eng::SettingsStore& store = eng::SettingsStore::Current();
    // Groups the writes below until it goes out of scope, so it must stay alive to the end of the
    // function.
    eng::SettingsStore::Batch batch(store);
    store.SetFloat(kCoinKey, coin);
    store.SetFloat(kGemstoneKey, gemstone);
    store.SetInt(kWaveKey, wave);
    store.SetString(kBaseAttKey, UpgradeTableText::Write(BaseAttDatas));
    store.SetString(kHeroAttKey, UpgradeTableText::Write(HeroSkillDatas));
    store.SetInt(kRewardAdvCountKey, RewardAdvCount);
    store.SetString(kLevelStarsKey, LevelStars::Text());
    // Only Save stamps the date; a Commit that writes just differences leaves the stored one
    // alone.
    lastTimer = eng::TodayMidnightText();
    store.SetString(kLastTimerKey, lastTimer);
    written = std::make_unique<Written>(Current());
}

void DataSave::Commit() {
    if (!loaded) return;
    if (!written) {
        // Nothing is known to be in the store yet: write it all.
        Save();
        return;
    }
    Written& w = *written;
    // If coins went from 100 to 90 and nothing else changed, only the coin key is written.
    // Comparing with the last written values also catches plain assignments and changes made
    // through a record pointer.
    bool coinChanged = w.coin != coin, gemstoneChanged = w.gemstone != gemstone, waveChanged = w.wave != wave,
         countChanged = w.rewardAdvCount != RewardAdvCount;
    bool baseChanged = !SameRecords(w.baseAtt, BaseAttDatas),
         heroChanged = !SameRecords(w.heroAtt, HeroSkillDatas);
    std::string stars = LevelStars::Text();
    bool starsChanged = w.levelStars != stars;
    // Leaves before a batch is opened, so a frame without changes costs only the comparisons.
    if (!coinChanged && !gemstoneChanged && !waveChanged && !countChanged && !baseChanged && !heroChanged &&
        !starsChanged)
        return;
    eng::SettingsStore& store = eng::SettingsStore::Current();
    eng::SettingsStore::Batch batch(store);
    if (coinChanged) store.SetFloat(kCoinKey, coin);
    if (gemstoneChanged) store.SetFloat(kGemstoneKey, gemstone);
    if (waveChanged) store.SetInt(kWaveKey, wave);
    if (countChanged) store.SetInt(kRewardAdvCountKey, RewardAdvCount);
    if (baseChanged) store.SetString(kBaseAttKey, UpgradeTableText::Write(BaseAttDatas));
    if (heroChanged) store.SetString(kHeroAttKey, UpgradeTableText::Write(HeroSkillDatas));
    if (starsChanged) store.SetString(kLevelStarsKey, stars);
    // Renews the copy after the writes; otherwise the same differences would be written again
    // every frame.
    w = Current();
}

// A redeemed code's flag stored as a real or a text is damaged data: kept aside and the code spent,
// so that no reading of it pays the code again.
void DataSave::CheckSpentFlags() {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    // Passes over flags stored as an int, keys that do not have the form of a code, and codes the
    // gift map does not hold, so ordinary settings are left alone.
    for (const eng::SettingsStore::Entry& e : store.Keys()) {
        if (e.kind == eng::SettingsStore::Kind::Int || !GiftCodeFile::IsValidCode(e.key) ||
            !Define::GiftMap().Find(e.key))
            continue;
        eng::Log::Warning("saved gift code \"" + e.key + "\" is marked " +
                          eng::SettingsStore::KindName(e.kind) + " \"" + eng::ShortText(e.ValueText(), 20) +
                          "\"; kept under \"" + KeepAside(e.key.c_str(), e.ValueText()) +
                          "\", the code counts as redeemed");
        // Comes after the warning, whose KeepAside call has by then saved the old text that this
        // overwrites.
        store.SetInt(e.key, 1);
    }
}

// The modes' records are read by the modes from the store when wanted; one out of its range is
// damaged data like any other value: kept aside, and the record starts again from none.
void DataSave::CheckModeRecords() {
    using Kind = eng::SettingsStore::Kind;
    eng::SettingsStore& store = eng::SettingsStore::Current();
    for (const char* key : {PlayerRecords::kBestWavesKey, PlayerRecords::kBestKillsKey,
                            PlayerRecords::kScoreKey, PlayerRecords::kBestKey}) {
        std::optional<Kind> kind = store.KindOf(key);
        // A missing key is fine and stays missing. A text is damaged whatever it says, while a
        // number only has to lie within the record's range.
        if (!kind || (*kind != Kind::String && SaveRanges::Record(store.GetInt(key, 0)))) continue;
        std::string text =
            *kind == Kind::String ? store.GetString(key, "") : eng::FormatGeneral(store.GetFloat(key, 0));
        eng::Log::Warning(std::string("saved record \"") + key + "\" " + eng::ShortText(text, 20) +
                          " is out of bounds; kept under \"" + KeepAside(key, text) +
                          "\", starting from none");
        store.SetInt(key, 0);
    }
    for (const char* key : {PlayerRecords::kScoredDayKey, PlayerRecords::kBestDayKey}) {
        std::optional<Kind> kind = store.KindOf(key);
        std::string day = store.GetString(key, "");
        if (!kind || (*kind == Kind::String && SaveRanges::RecordDay(day))) continue;
        // A day stored as a number is turned into text first, so that the number itself is what
        // gets kept aside.
        if (*kind != Kind::String) day = eng::FormatGeneral(store.GetFloat(key, 0));
        eng::Log::Warning(std::string("saved day \"") + key + "\" \"" + eng::ShortText(day, 20) +
                          "\" is not a day; kept under \"" + KeepAside(key, day) + "\", starting from none");
        store.SetString(key, "");
    }
}

// Gives one text even when several flags are set: a refused copy comes before damage, and damage
// before an earlier replacement. All three flags are cleared together, so a second call answers an
// empty text.
std::string DataSave::TakeDamageNotice() {
    // A damaged file that could not be kept aside is not "backed up": that is said instead.
    std::string notice = copyRefusedNotice ? Define::Msg_SaveCopyRefused
                         : damageNotice    ? Define::Msg_SaveDamaged
                         : replacedNotice  ? Define::Msg_SaveReplacedEarlier
                                           : std::string();
    copyRefusedNotice = false;
    damageNotice = false;
    if (replacedNotice) eng::SettingsStore::Current().ForgetReplaced();
    replacedNotice = false;
    return notice;
}

bool DataSave::IsNewDay() {
    // Without a stored date the current time stands in, which is not a later day, so a first run
    // keeps the allowance it loaded. A clock set back to an earlier day does not renew it either.
    std::string text = eng::SettingsStore::Current().GetString(kLastTimerKey, eng::NowText());
    eng::DateTime last;
    if (!eng::ParseDateText(text, last)) {
        eng::Log::Warning("the date of the last save \"" + text + "\" cannot be read; not a new day");
        return false;
    }
    return eng::IsLaterDay(eng::Now(), last);
}

// The pointer leads to the live record; a change made through it is found by the next Commit.
BaseAttData* DataSave::GetBaseAttData(UpgradeType key) {
    return BaseAttDatas.Find(NameOf(key));
}

BaseAttData* DataSave::GetHeroSkillData(UpgradeType key) {
    return HeroSkillDatas.Find(NameOf(key));
}

void DataSave::SetBaseAttData(UpgradeType key) {
    if (!BaseAttDatas.Contains(NameOf(key))) return;
    ChangeValue(key, BaseAttDatas);
    Commit();
}

void DataSave::SetHeroSkillData(UpgradeType key) {
    if (!HeroSkillDatas.Contains(NameOf(key))) return;
    ChangeValue(key, HeroSkillDatas);
    Commit();
}

// Does not write to the store itself; SetBaseAttData and SetHeroSkillData call Commit after it.
BaseAttData* DataSave::ChangeValue(UpgradeType key, UpgradeTable& dic) {
    BaseAttData* d = dic.Find(NameOf(key));
    if (!d) return nullptr;
    // The step is the key's, whatever quantity the record itself names.
    BaseAttData step = *d;
    // NextValue works on a copy carrying the requested key, so the record's own `type` stays as it
    // was.
    step.type = key;
    d->_value = step.NextValue();
    // The level stops at INT_MAX instead of overflowing; the value has still been stepped.
    if (d->id < INT_MAX) d->id += 1;
    return d;
}

void DataSave::Reset() {
    // Cleared first, so that the start values set below cannot be written over the player's save.
    // Writing is possible again only after the next Load.
    loaded = false;
    damageNotice = false;
    replacedNotice = false;
    copyRefusedNotice = false;
    written.reset();
    _state = GameState::Battle;
    setupSkill.reset();
    bulletCount = 50;
    // Assigned directly, because SetCoin and SetGemstone would send events.
    coin = 0;
    gemstone = 0;
    // Load adds default records to whatever the tables hold, so they must be empty before it runs
    // again.
    BaseAttDatas.clear();
    HeroSkillDatas.clear();
    wave = 1;
    power = 0;
    CurrenWave = 1;
    RewardAdvCount = 8;
    lastTimer.clear();
    LevelStars::Clear();
}
