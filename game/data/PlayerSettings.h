#pragma once

// The player's choices on the settings panel beyond the two volumes (AudioMgr keeps those): text
// size, the left-hand layout of the battle's buttons, vibration and softer flashes. Each is read from
// the settings store when asked and written there the moment it changes, so a restart finds it as it
// was left. A stored value outside its choices reads as the default. Main thread only.
class PlayerSettings {
public:
    PlayerSettings() = delete;

    static constexpr const char* kTextSizeKey = "textSize";  // int: 100, 125 or 150 (per cent)
    static constexpr const char* kLeftHandKey = "leftHand";  // int: 0 or 1
    static constexpr const char* kVibrationKey =
        "vibration";  // int: 0 or 1; absent: on where there is a motor
    static constexpr const char* kSoftFlashesKey = "softFlashes";  // int: 0 or 1

    static constexpr int kTextSizes[] = {100, 125, 150};

    // The text size in per cent (one of kTextSizes).
    static int TextSize();
    // Keeps the size and applies it to every label; a size that is not one of kTextSizes is refused.
    static bool SetTextSize(int percent);
    static bool LeftHand();
    static void SetLeftHand(bool on);
    // On by default where the device can vibrate, off where it cannot.
    static bool Vibration();
    static void SetVibration(bool on);
    static bool SoftFlashes();
    static void SetSoftFlashes(bool on);

    // Puts the stored text size into effect (at scene entry).
    static void Apply();
};
