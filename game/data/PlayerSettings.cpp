/*
 * Keeps the player's choices in the settings store and reads them back on every call, with no copy
 * held here. The switches share ReadSwitch and WriteSwitch, which store 0 or 1; text size is
 * checked against the list of allowed sizes both when read and when written.
 */
#include "game/data/PlayerSettings.h"

#include <algorithm>
#include <iterator>

#include "engine/input/Haptics.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Label.h"

namespace {

bool ValidTextSize(int percent) {
    return std::find(std::begin(PlayerSettings::kTextSizes), std::end(PlayerSettings::kTextSizes), percent) !=
           std::end(PlayerSettings::kTextSizes);
}

bool ReadSwitch(const char* key, bool def) {
    int value = eng::SettingsStore::Current().GetInt(key, def ? 1 : 0);
    // A stored 2, for example, gives the default instead of counting as on.
    if (value != 0 && value != 1) return def;
    return value == 1;
}

void WriteSwitch(const char* key, bool on) {
    eng::SettingsStore::Current().SetInt(key, on ? 1 : 0);
}

}  // namespace

int PlayerSettings::TextSize() {
    int percent = eng::SettingsStore::Current().GetInt(kTextSizeKey, kTextSizes[0]);
    return ValidTextSize(percent) ? percent : kTextSizes[0];
}

bool PlayerSettings::SetTextSize(int percent) {
    if (!ValidTextSize(percent)) return false;
    eng::SettingsStore::Current().SetInt(kTextSizeKey, percent);
    // Must follow the write, since Apply reads the size back from the store.
    Apply();
    return true;
}

bool PlayerSettings::LeftHand() {
    return ReadSwitch(kLeftHandKey, false);
}

void PlayerSettings::SetLeftHand(bool on) {
    WriteSwitch(kLeftHandKey, on);
}

bool PlayerSettings::Vibration() {
    // The motor only decides the default; a stored 0 or 1 wins over it.
    return ReadSwitch(kVibrationKey, eng::Haptics::Current().Available());
}

void PlayerSettings::SetVibration(bool on) {
    WriteSwitch(kVibrationKey, on);
}

bool PlayerSettings::SoftFlashes() {
    return ReadSwitch(kSoftFlashesKey, false);
}

void PlayerSettings::SetSoftFlashes(bool on) {
    WriteSwitch(kSoftFlashesKey, on);
}

void PlayerSettings::Apply() {
    // Per cent to factor: 125 becomes 1.25.
    eng::Label::SetTextScale(static_cast<float>(TextSize()) / 100.0f);
}
