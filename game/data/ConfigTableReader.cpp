#include "game/data/ConfigTableReader.h"

#include <climits>
#include <nlohmann/json.hpp>
#include <variant>

namespace {

using nlohmann::json;

// One field of a record: its member name in the table and where it goes.
template <class R>
struct Field {
    const char* name;
    std::variant<int R::*, float R::*, std::string R::*> member;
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

// Stores `v` into the record's field; false (with `expected` set) when it is of the wrong kind.
template <class R>
bool Assign(R& record, const Field<R>& field, const json& v, const char*& expected) {
    if (auto* m = std::get_if<int R::*>(&field.member)) {
        expected = "an integer";
        if (v.is_number_unsigned()) {
            if (v.get<unsigned long long>() > static_cast<unsigned long long>(INT_MAX)) return false;
            record.*(*m) = static_cast<int>(v.get<unsigned long long>());
            return true;
        }
        if (!v.is_number_integer()) return false;
        long long n = v.get<long long>();
        if (n < INT_MIN || n > INT_MAX) return false;
        record.*(*m) = static_cast<int>(n);
        return true;
    }
    if (auto* m = std::get_if<float R::*>(&field.member)) {
        expected = "a number";
        if (!v.is_number()) return false;
        record.*(*m) = v.get<float>();
        return true;
    }
    auto* m = std::get_if<std::string R::*>(&field.member);
    expected = "a string";
    if (!v.is_string()) return false;
    record.*(*m) = v.get<std::string>();
    return true;
}

template <class R, size_t N>
ConfigTableReader::Report ReadTable(std::string_view text, std::string_view table,
                                    const Field<R> (&fields)[N], std::vector<R>& out) {
    ConfigTableReader::Report report;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        report.fault = "table " + std::string(table) +
                       " is not valid JSON: " + ConfigTableReader::ParseFault(text, e.byte, e.what());
        return report;
    }
    if (!doc.is_array()) {
        report.fault =
            "table " + std::string(table) + " is not a JSON array of rows (it is " + KindOf(doc) + ")";
        return report;
    }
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
        R record{};
        bool ok = true;
        for (auto it = row.begin(); it != row.end() && ok; ++it) {
            const Field<R>* field = nullptr;
            for (const Field<R>& f : fields)
                if (it.key() == f.name) field = &f;
            if (!field) {
                report.unknownMembers.push_back(where + ", member \"" + it.key() + "\": no such field");
                continue;
            }
            const char* expected = "";
            if (!Assign(record, *field, it.value(), expected)) {
                report.skippedRows.push_back(where + ", member \"" + it.key() + "\": expected " + expected +
                                             ", found " + KindOf(it.value()) + " " + it.value().dump() +
                                             "; row skipped");
                ok = false;
            }
        }
        if (!ok) continue;
        rows.push_back(std::move(record));
        report.rows.push_back(i);
    }
    out = std::move(rows);
    return report;
}

const Field<EnemyData> kEnemyFields[] = {
    {"id", &EnemyData::id},
    {"att", &EnemyData::att},
    {"hp", &EnemyData::hp},
};

const Field<EnemyWaveData> kWaveFields[] = {
    {"id", &EnemyWaveData::id},
    {"count", &EnemyWaveData::count},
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

std::string ConfigTableReader::Position(std::string_view text, size_t byteOffset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byteOffset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // a character starts here (UTF-8 continuation bytes do not count)
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string ConfigTableReader::ParseFault(std::string_view text, size_t byte, std::string_view what) {
    // The reader's message reads "[json.exception...] parse error at line 2, column 24: <reason>".
    std::string_view reason = what;
    size_t at = what.find("parse error");
    if (at != std::string_view::npos) {
        size_t colon = what.find(": ", at);
        if (colon != std::string_view::npos) reason = what.substr(colon + 2);
    }
    return Position(text, byte > 0 ? byte - 1 : 0) + ": " + std::string(reason);
}
