/*
 * Turns JSON table text into records with one generic routine, driven by a list of field
 * descriptions per record type. The public readers differ only in the list they pass to ReadTable.
 * It parses the text, starts a default record for each row, finds each member's field by name and
 * lets Assign check kind and range before storing. Bad rows are left out one by one, and the
 * caller's vector is replaced only at the end, so a rejected text leaves it as it was.
 */
#include "game/data/ConfigTableReader.h"

#include <climits>
#include <utility>
#include <variant>

#include "engine/base/JsonText.h"

namespace {

using eng::JsonText;
using nlohmann::json;

// One field of a record: its member name in the table, where it goes and, for an integer, the
// largest value it may take.
template <class R>
struct Field {
    const char* name;
    // The alternative held here decides which JSON kind Assign accepts.
    std::variant<int R::*, float R::*, std::string R::*> member;
    int most = INT_MAX;
};

const char* KindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an integer";
        case json::value_t::number_float:
            return "a real number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// Stores `v` into the record's field and returns ""; otherwise returns what is wrong with it
// ("expected an integer, found a string \"3\"", "2147483648 is out of range (from ... to ...)").
template <class R>
std::string Assign(R& record, const Field<R>& field, const json& v) {
    const auto expected = [&v](const char* kind) {
        return std::string("expected ") + kind + ", found " + KindOf(v) + " " + v.dump();
    };
    if (auto* m = std::get_if<int R::*>(&field.member)) {
        // The wide type holds the value until its range is known; the cast to int happens only on
        // Ok.
        long long n = 0;
        switch (JsonText::ReadInteger(v, INT_MIN, field.most, false, n)) {
            case JsonText::Integer::Ok:
                record.*(*m) = static_cast<int>(n);
                return "";
            case JsonText::Integer::OutOfRange:
                return v.dump() + " is " + JsonText::OutOfRange(INT_MIN, field.most);
            case JsonText::Integer::NotInteger:
                break;
        }
        return expected("an integer");
    }
    if (auto* m = std::get_if<float R::*>(&field.member)) {
        // Integers pass too: 7 in the table is stored as 7.0.
        if (!v.is_number()) return expected("a number");
        double d = v.get<double>();
        // Tested while still a double, since narrowing a value beyond float's range, such as 1e39,
        // is undefined.
        if (!JsonText::FitsFloat(d)) return v.dump() + " is " + JsonText::OutOfFloatRange();
        record.*(*m) = static_cast<float>(d);
        return "";
    }
    // Int and float fields have returned above, so the string alternative is the one left and m
    // cannot be null.
    auto* m = std::get_if<std::string R::*>(&field.member);
    if (!v.is_string()) return expected("a string");
    record.*(*m) = v.get<std::string>();
    return "";
}

template <class R, size_t N>
ConfigTableReader::Report ReadTable(std::string_view text, std::string_view table,
                                    const Field<R> (&fields)[N], std::vector<R>& out) {
    ConfigTableReader::Report report;
    json doc;
    std::string fault;
    if (!JsonText::Parse(text, doc, fault)) {
        report.fault = "table " + std::string(table) + " is not valid JSON: " + fault;
        return report;
    }
    if (!doc.is_array()) {
        report.fault =
            "table " + std::string(table) + " is not a JSON array of rows (it is " + KindOf(doc) + ")";
        return report;
    }
    // Set for an empty array as well, and it stays true when every row is skipped.
    report.parsed = true;
    std::vector<R> rows;
    rows.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        const json& row = doc[i];
        std::string where = "table " + std::string(table) + ", row " + std::to_string(i);
        if (!row.is_object()) {
            report.skippedRows.push_back(where + ": expected an object, found " + KindOf(row) +
                                         "; row skipped");
            continue;
        }
        // A fresh record per row, so a member left out falls back to its default and not to the
        // previous row's value.
        R record{};
        bool ok = true;
        // Stops at the first wrong member, so a skipped row gives one line. The JSON library keeps
        // an object's members sorted by name: with both att and hp wrong, only att is reported.
        for (auto it = row.begin(); it != row.end() && ok; ++it) {
            const Field<R>* field = nullptr;
            for (const Field<R>& f : fields)
                if (it.key() == f.name) field = &f;
            if (!field) {
                report.unknownMembers.push_back(where + ", member \"" + it.key() + "\": no such field");
                continue;
            }
            std::string wrong = Assign(record, *field, it.value());
            if (!wrong.empty()) {
                std::string skipped = where;
                skipped += ", member \"" + it.key() + "\": ";
                skipped += wrong;
                skipped += "; row skipped";
                report.skippedRows.push_back(std::move(skipped));
                ok = false;
            }
        }
        if (!ok) continue;
        rows.push_back(std::move(record));
        // Kept in step with the records: if row 1 of three is skipped, this holds 0 and 2, so the
        // second record read maps to row 2.
        report.rows.push_back(i);
    }
    out = std::move(rows);
    return report;
}

// A record field with no line here keeps its default, and its member in the table is reported as
// unknown.
const Field<EnemyData> kEnemyFields[] = {
    {"id", &EnemyData::id},
    {"att", &EnemyData::att},
    {"hp", &EnemyData::hp},
};

// The maximum on count also bounds the spawn queue of DataMgr, which gets one entry per enemy
// counted.
const Field<EnemyWaveData> kWaveFields[] = {
    {"id", &EnemyWaveData::id},
    {"count", &EnemyWaveData::count, EnemyWaveData::kMaxCount},
    {"type", &EnemyWaveData::type},
    {"level", &EnemyWaveData::level},
};

const Field<SkillData> kSkillFields[] = {
    {"id", &SkillData::id},
    {"att", &SkillData::att},
    {"attLevel", &SkillData::attLevel},
    {"effectName", &SkillData::effectName},
    {"peopleLevel", &SkillData::peopleLevel},
    {"maxpeople", &SkillData::maxpeople},
    {"range", &SkillData::range},
    {"rangeLevel", &SkillData::rangeLevel},
    {"coolLevel", &SkillData::coolLevel},
    {"cooldown", &SkillData::cooldown},
    {"type", &SkillData::type},
    {"iconName", &SkillData::iconName},
};

}  // namespace

ConfigTableReader::Report ConfigTableReader::ReadEnemyTable(std::string_view text, std::string_view table,
                                                            std::vector<EnemyData>& out) {
    return ReadTable(text, table, kEnemyFields, out);
}

ConfigTableReader::Report ConfigTableReader::ReadWaveTable(std::string_view text, std::string_view table,
                                                           std::vector<EnemyWaveData>& out) {
    return ReadTable(text, table, kWaveFields, out);
}

ConfigTableReader::Report ConfigTableReader::ReadSkillTable(std::string_view text, std::string_view table,
                                                            std::vector<SkillData>& out) {
    return ReadTable(text, table, kSkillFields, out);
}
