/*
 * Bounds checks for single values of the player's state, each a test without side effects and with
 * both limits included.
 */
#include "game/data/SaveRanges.h"

#include <cmath>

#include "engine/base/DateText.h"

bool SaveRanges::Amount(float value) {
    return std::isfinite(value) && value >= 0;
}

bool SaveRanges::Wave(int value) {
    return value >= 1 && value <= kMaxWave;
}

bool SaveRanges::RewardAdvCount(int value) {
    return value >= 0 && value <= kMaxRewardAdvCount;
}

bool SaveRanges::Upgrade(const BaseAttData& record) {
    return record.id >= 1 && record.id <= record.MaxLevel() && std::isfinite(record._value);
}

bool SaveRanges::Record(long long value) {
    return value >= 0 && value <= kMaxRecord;
}

bool SaveRanges::RecordDay(const std::string& text) {
    eng::DateTime day;
    // The length is tested first, so the parser only ever sees ten-character texts; empty means no
    // day.
    return text.empty() || (text.size() == 10 && eng::ParseDateText(text, day));
}
