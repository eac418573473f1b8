/*
 * Turns the player's progress into one line of checksummed text and back. Going out, Current
 * gathers the live state, Write packs it into compact JSON, and Seal adds the prefix, the base64
 * and the checksum. Coming in, Read undoes these steps in reverse, proving the checksum before it
 * looks at the version or the content, and fills its result only when every check has passed.
 * Apply is a separate step that puts accepted progress into the live state and the settings store,
 * so a caller runs Read first and Apply only on its success.
 */
#include "game/data/SaveCode.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/base/CharConv.h"
#include "engine/base/JsonText.h"
#include "engine/store/SettingsStore.h"
#include "game/data/DataSave.h"
#include "game/data/Define.h"
#include "game/data/GameTypes.h"
#include "game/data/GiftCodeFile.h"
#include "game/data/LevelStars.h"
#include "game/data/SaveRanges.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view kPrefix = "SC";
constexpr size_t kChecksumDigits = 8;
// A character's position is its six-bit value, and both directions use this one string, so
// reordering it would make existing codes unreadable. '-' is value 62 and also separates the parts
// of a code, which Read allows for when it splits.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

uint32_t Crc32(std::string_view text) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : text) {
        crc ^= c;
        // The mask 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string Hex(uint32_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(kChecksumDigits, '0');
    // Filled from the right, four bits at a time, so leading zeros stay: 0x1a gives "0000001a".
    // Read relies on this fixed length.
    for (size_t i = 0; i < kChecksumDigits; ++i)
        out[kChecksumDigits - 1 - i] = kDigits[(value >> (4 * i)) & 0xF];
    return out;
}

// No '=' padding is written. The single byte 'M' (77) gives "TQ": 19 from its upper six bits, then
// 16 from the two left over, shifted up by four.
std::string Base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        // Old bits may fall off the top of acc: at most 12 of its bits are still waiting to be
        // written here.
        acc = (acc << 8) | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out.push_back(kAlphabet[(acc >> bits) & 0x3F]);
        }
    }
    if (bits > 0) out.push_back(kAlphabet[(acc << (6 - bits)) & 0x3F]);
    return out;
}

// Appends to `out`, so the caller passes an empty string. On false it may already hold the bytes
// decoded before the bad character.
bool FromBase64(std::string_view text, std::string& out) {
    std::array<int, 256> value{};
    // Zero cannot mark a foreign character, since it is the value of 'A'. '=' is foreign too.
    value.fill(-1);
    for (int i = 0; i < 64; ++i)
        value[static_cast<unsigned char>(kAlphabet[i])] = i;
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char c : text) {
        if (value[c] < 0) return false;
        acc = (acc << 6) | static_cast<uint32_t>(value[c]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

// An empty text passes; otherwise each character is a digit from '0' to the star maximum.
bool ValidStars(const std::string& text) {
    if (text.size() > static_cast<size_t>(SaveRanges::kMaxWave)) return false;
    for (char c : text)
        if (c < '0' || c > '0' + LevelStars::kMaxStars) return false;
    return true;
}

bool ValidTable(const UpgradeTable& table) {
    for (const auto& entry : table)
        if (!SaveRanges::Upgrade(entry.value)) return false;
    return true;
}

// A float as the number of its shortest text: a whole one as an integer ("4321", not "4321.0"),
// others as the double that the JSON shows as "9.95", not 9.949999809265137; either reads back as
// the same float.
Json Shortest(float value) {
    if (!std::isfinite(value)) return value;
    // Below 2^24 (16777216) a float holds every whole number exactly, so the integer loses
    // nothing. Larger values go through the shortest text instead.
    if (std::fabs(value) < (1 << 24) && std::trunc(value) == value) return static_cast<int64_t>(value);
    char buf[32];
    auto [end, ec] = eng::ToChars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return value;
    // Read back by the JSON reader, which the web build's library can do for doubles.
    Json read = Json::parse(std::string_view(buf, static_cast<size_t>(end - buf)), nullptr, false);
    return read.is_number() ? read : Json(static_cast<double>(value));
}

// An upgrade table as {"Att": [level, value], ...}: the record's kind is its key and its table.
Json CompactTable(const UpgradeTable& table) {
    Json j = Json::object();
    for (const auto& entry : table)
        j[entry.key] = Json::array({entry.value.id, Shortest(entry.value._value)});
    return j;
}

// Back from the compact form through the stored form's reader, which checks every record.
bool ReadCompactTable(const Json& j, int skillType, UpgradeTable& table) {
    if (!j.is_object()) return false;
    Json full = Json::object();
    for (const auto& [key, pair] : j.items()) {
        std::optional<UpgradeType> type = UpgradeTypeFromName(key);
        if (!type || !pair.is_array() || pair.size() != 2) return false;
        // "Att": [3, 12.5] becomes a record with id 3 and _value 12.5, its type taken from the key
        // and its skillType from the caller. The two elements are passed on unchecked, as the
        // reader judges them.
        full[key] = Json{{"id", pair[0]},
                         {"skillType", skillType},
                         {"type", static_cast<int>(*type)},
                         {"_value", pair[1]}};
    }
    std::string error;
    return UpgradeTableText::Read(full.dump(), table, error);
}

bool Spent(const eng::SettingsStore& store, const std::string& code) {
    if (!store.HasKey(code)) return false;
    // A key holding anything but an int also counts as spent; only a missing key or an int 0
    // leaves the code open.
    return store.KindOf(code) != eng::SettingsStore::Kind::Int || store.GetInt(code, 0) != 0;
}

// One whole number of the records into `to`; false when it is not one. A number outside the
// records' range is kept as -1, so that the range check refuses it with the rest.
bool ReadRecordNumber(const Json& value, int& to) {
    if (!value.is_number_integer()) return false;
    // The JSON library keeps parsed non-negative integers as unsigned, so the size is compared in
    // that type before narrowing. 1000000001 and -5 both end as -1 and still return true, because
    // their shape is right.
    bool huge = value.is_number_unsigned() &&
                value.get<unsigned long long>() > static_cast<unsigned long long>(SaveRanges::kMaxRecord);
    long long n = huge ? -1 : value.get<long long>();
    to = SaveRanges::Record(n) ? static_cast<int>(n) : -1;
    return true;
}

// The records member "r": [best waves, best kills, scored day, score, best day, best]; none means
// no run of either mode. False for a member of another shape.
bool ReadRecords(const Json& j, std::optional<PlayerRecords>& out) {
    PlayerRecords r;
    if (auto found = j.find("r"); found != j.end()) {
        const Json& a = *found;
        if (!a.is_array() || a.size() != 6 || !a[2].is_string() || !a[4].is_string()) return false;
        if (!ReadRecordNumber(a[0], r.bestWaves) || !ReadRecordNumber(a[1], r.bestKills) ||
            !ReadRecordNumber(a[3], r.score) || !ReadRecordNumber(a[5], r.best))
            return false;
        r.scoredDay = a[2].get<std::string>();
        r.bestDay = a[4].get<std::string>();
    }
    // Without "r" this still sets a value, namely empty records. That differs from a code of an
    // older version, for which Read skips this call and leaves the optional unset.
    out = r;
    return true;
}

}  // namespace

SaveCode::Progress SaveCode::Current() {
    Progress p;
    p.coin = DataSave::Coin();
    p.gemstone = DataSave::Gemstone();
    p.wave = DataSave::wave;
    p.baseAtt = DataSave::BaseAttDatas;
    p.heroAtt = DataSave::HeroSkillDatas;
    p.stars = LevelStars::Text();
    const eng::SettingsStore& store = eng::SettingsStore::Current();
    // Only codes on Define's list are looked up, so a spent key of any other name does not travel.
    for (const std::string& code : Define::GiftCode())
        if (Spent(store, code)) p.gifts.push_back(code);
    p.records = PlayerRecords::Stored();
    return p;
}

std::string SaveCode::Write(const Progress& p) {
    Json j;
    j["c"] = Shortest(p.coin);
    j["g"] = Shortest(p.gemstone);
    j["w"] = p.wave;
    j["b"] = CompactTable(p.baseAtt);
    j["h"] = CompactTable(p.heroAtt);
    j["s"] = p.stars;
    j["k"] = p.gifts;
    // Left out when there is none, as for most players, to keep the code short.
    if (p.records && !p.records->Empty()) {
        const PlayerRecords& r = *p.records;
        j["r"] = Json::array({r.bestWaves, r.bestKills, r.scoredDay, r.score, r.bestDay, r.best});
    }
    return Seal(kVersion, j.dump());
}

std::string SaveCode::Seal(int version, std::string_view progressJson) {
    // For version 2 and the text {} the head is "SC2-e30"; the checksum covers all of it, prefix
    // and version included.
    std::string head = std::string(kPrefix) + std::to_string(version) + "-" + Base64(progressJson);
    return head + "-" + Hex(Crc32(head));
}

std::string SaveCode::Make() {
    return Write(Current());
}

bool SaveCode::Read(std::string_view code, Progress& out, std::string& message) {
    // Measured on the raw text, so spaces and line breaks count towards the limit.
    if (code.size() > kMaxLength) {
        message = Msg_TooLong;
        return false;
    }
    std::string text;
    for (char c : code)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') text.push_back(c);
    if (text.empty()) {
        message = Msg_Empty;
        return false;
    }
    // Set ahead of the checks, so each plain return below reports damage unless a later line has
    // chosen another message.
    message = Msg_Damaged;
    // The base64 part may contain '-' itself, so only the outer two dashes split the code: the
    // version before the first has none, nor has the hex after the last.
    size_t firstDash = text.find('-');
    size_t lastDash = text.rfind('-');
    if (text.compare(0, kPrefix.size(), kPrefix) != 0 || firstDash == std::string::npos ||
        lastDash <= firstDash || text.size() - lastDash - 1 != kChecksumDigits)
        return false;
    std::string_view head(text.data(), lastDash);
    // Checked before the version, so a mistyped version digit is reported as damage and not as an
    // unsupported version.
    if (Hex(Crc32(head)) != text.substr(lastDash + 1)) return false;
    int version = 0;
    const char* first = text.data() + kPrefix.size();
    const char* last = text.data() + firstDash;
    auto [end, ec] = std::from_chars(first, last, version);
    // The end test refuses trailing characters such as "2x", which from_chars would otherwise read
    // as 2.
    if (ec != std::errc() || end != last || version < 1 || version > kVersion) {
        message = Msg_Version;
        return false;
    }
    std::string body;
    if (!FromBase64(head.substr(firstDash + 1), body)) return false;
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    Progress p;
    // A missing member or one of the wrong type makes at() or get() throw; the handler turns that
    // into a plain refusal.
    try {
        const Json& coin = j.at("c");
        const Json& gemstone = j.at("g");
        const Json& wave = j.at("w");
        if (!coin.is_number() || !gemstone.is_number() || !wave.is_number_integer()) return false;
        double c = coin.get<double>();
        double g = gemstone.get<double>();
        // Kept wide until its range is checked: 4294967297 cut to a 32-bit int would pass as level
        // 1.
        long long w = wave.get<long long>();
        if (!ReadCompactTable(j.at("b"), 0, p.baseAtt) || !ReadCompactTable(j.at("h"), 1, p.heroAtt)) {
            // A record the stored form refuses is out of range when the code itself is sound.
            message = Msg_OutOfRange;
            return false;
        }
        p.stars = j.at("s").get<std::string>();
        p.gifts = j.at("k").get<std::vector<std::string>>();
        if (version >= kRecordsVersion && !ReadRecords(j, p.records)) return false;
        message = Msg_OutOfRange;
        // Compared as doubles before the casts, so 1e39 is refused here and never narrowed to a
        // float that cannot hold it.
        if (!(c >= 0 && c <= std::numeric_limits<float>::max()) ||
            !(g >= 0 && g <= std::numeric_limits<float>::max()))
            return false;
        p.coin = static_cast<float>(c);
        p.gemstone = static_cast<float>(g);
        message = Msg_OutOfRange;
        if (w < 1 || w > SaveRanges::kMaxWave) return false;
        p.wave = static_cast<int>(w);
    } catch (const Json::exception&) {
        return false;
    }
    message = Msg_OutOfRange;
    if (!SaveRanges::Amount(p.coin) || !SaveRanges::Amount(p.gemstone) || !SaveRanges::Wave(p.wave) ||
        !ValidTable(p.baseAtt) || !ValidTable(p.heroAtt) || !ValidStars(p.stars) ||
        (p.records && !p.records->InRange()))
        return false;
    // One malformed gift code refuses the whole save code. A well-formed but unknown one passes
    // here and is skipped by Apply.
    for (const std::string& gift : p.gifts)
        if (!GiftCodeFile::IsValidCode(gift)) return false;
    message.clear();
    // The caller's object is first touched here, after the last check.
    out = std::move(p);
    return true;
}

// Does no range check of its own, so it expects progress that Read has accepted. Commit comes
// last, once the gift codes and records have been handed over too.
void SaveCode::Apply(const Progress& p) {
    eng::SettingsStore& store = eng::SettingsStore::Current();
    eng::SettingsStore::Batch batch(store);
    DataSave::SetCoin(p.coin);
    DataSave::SetGemstone(p.gemstone);
    DataSave::wave = p.wave;
    DataSave::CurrenWave = p.wave;
    DataSave::BaseAttDatas = p.baseAtt;
    DataSave::HeroSkillDatas = p.heroAtt;
    std::string error;
    LevelStars::Read(p.stars, SaveRanges::kMaxWave, error);
    // A code spent on either device stays spent: only known codes are written, each as redeemed.
    for (const std::string& gift : p.gifts)
        if (Define::GiftMap().Find(gift) && !Spent(store, gift)) store.SetInt(gift, 1);
    if (p.records) PlayerRecords::Stored().TakenOver(*p.records).Store();
    DataSave::Commit();
}
