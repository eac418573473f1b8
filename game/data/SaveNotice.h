#pragma once

namespace eng {
class SettingsStore;
}

// Tells the player, once each time it happens, what became of the saves of the current settings
// store: "存档失败，正在重试。" when saves begin to fail (the changes are kept and tried again), that
// a damaged save was kept aside and replaced with nothing lost, or that a damaged save could not be
// kept aside. Watched once a frame, after the frame's writes; the store itself never shows anything.
class SaveNotice {
public:
    SaveNotice() = delete;

    // Shows a toast for every trouble of the current store since the last look.
    static void Watch();
    // Takes the current store's troubles as already told (a newly loaded state).
    static void Reset();

private:
    static inline const eng::SettingsStore* watched = nullptr;
    static inline int failed = 0;
    static inline int replaced = 0;
    static inline int copyRefused = 0;
};
