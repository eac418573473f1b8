/*
 * Converts the shop's upgrade table to and from a JSON string. Write emits one record per table
 * entry in table order. Read checks the document, then each record and its members, and fills a
 * separate table that replaces the caller's once the last record has passed. The ordered JSON type
 * matters in both directions, because the default one sorts members by name and would lose the
 * order the upgrades were added in.
 */
#include "game/data/UpgradeTableText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/data/ConfigTableReader.h"

namespace {

using Json = nlohmann::ordered_json;

// Reads one optional integer member into `out`. A missing member counts as success and leaves
// `out` alone, so the caller must preload it with the default. A number written as 3.0 parses as
// floating point and is refused.
bool ReadInt(const Json& record, const char* member, long long lo, long long hi, long long& out,
             std::string& error, const std::string& where) {
    if (!record.contains(member)) return true;  // keeps its default
    const Json& v = record[member];
    if (!v.is_number_integer()) {
        error = where + ", member \"" + member + "\": expected an integer, found " + v.dump();
        return false;
    }
    // Unsigned values above LLONG_MAX are clamped before the cast, which could otherwise turn them
    // negative and slip them into range. 2^63 becomes 2^63 - 1 and then fails the callers'
    // int-sized limits.
    long long n = v.is_number_unsigned()
                      ? static_cast<long long>(std::min<unsigned long long>(
                            v.get<unsigned long long>(), static_cast<unsigned long long>(LLONG_MAX)))
                      : v.get<long long>();
    if (n < lo || n > hi) {
        error = where + ", member \"" + member + "\": " + std::to_string(n) + " is out of range";
        return false;
    }
    out = n;
    return true;
}

}  // namespace

std::string UpgradeTableText::Write(const UpgradeTable& table) {
    Json doc = Json::object();
    for (const auto& entry : table) {
        const BaseAttData& d = entry.value;
        Json record = Json::object();
        record["id"] = d.id;
        record["skillType"] = d.skillType;
        record["type"] = static_cast<int>(d.type);
        // The library dumps a NaN or infinite float as null, which Read accepts and turns into
        // NaN.
        record["_value"] = d._value;
        doc[entry.key] = std::move(record);
    }
    return doc.dump();
}

bool UpgradeTableText::Read(std::string_view text, UpgradeTable& table, std::string& error) {
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = "not valid JSON at " + ConfigTableReader::ParseFault(text, e.byte, e.what());
        return false;
    }
    if (!doc.is_object()) {
        error = "expected a JSON object of upgrade records";
        return false;
    }
    // Filled apart from `table`, so a fault in a later record leaves the caller's entries
    // untouched.
    UpgradeTable read;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::string where = "record \"" + it.key() + "\"";
        const Json& record = it.value();
        if (!record.is_object()) {
            error = where + ": expected an object, found " + record.dump();
            return false;
        }
        BaseAttData d;
        long long id = d.id, skillType = d.skillType, type = static_cast<int>(d.type);
        // These limits make the narrowing casts below lossless: a skillType of 40000 is refused
        // instead of wrapping to -25536, and `type` stays within the enum's span.
        if (!ReadInt(record, "id", INT_MIN, INT_MAX, id, error, where) ||
            !ReadInt(record, "skillType", INT16_MIN, INT16_MAX, skillType, error, where) ||
            !ReadInt(record, "type", 0, static_cast<int>(UpgradeType::GetSkill), type, error, where))
            return false;
        if (record.contains("_value")) {
            const Json& v = record["_value"];
            // A value beyond single precision (written as null by older saves) is kept unusable
            // here, and the load's checks replace that record alone.
            if (v.is_null()) {
                d._value = std::numeric_limits<float>::quiet_NaN();
            } else if (!v.is_number()) {
                error = where + ", member \"_value\": expected a number, found " + v.dump();
                return false;
            } else {
                double x = v.get<double>();
                // The range is tested as a double because converting an oversized one, such as
                // 1e39, to float is undefined.
                d._value = std::fabs(x) <= std::numeric_limits<float>::max()
                               ? static_cast<float>(x)
                               : std::numeric_limits<float>::quiet_NaN();
            }
        }
        d.id = static_cast<int>(id);
        d.skillType = static_cast<int16_t>(skillType);
        d.type = static_cast<UpgradeType>(type);
        read.Set(it.key(), d);
    }
    table = std::move(read);
    return true;
}
