#pragma once

namespace eng {
class SettingsStore;
}

// Tells the player what became of the saves of the current settings store: "存档失败，正在重试。"
// when saves begin to fail (the changes are kept and tried again) and once for every payment (a
// purchase, a gift code, a settlement, a video's reward: any change of the money) whose commit failed,
// that a damaged save was kept aside and replaced with nothing lost, or that a damaged save could not
// be kept aside. Watched once a frame, after the frame's writes and before its commit, so a commit is
// judged at the next look; the store itself never shows anything.
class SaveNotice {
public:
    SaveNotice() = delete;

    // Shows a toast for every trouble of the current store since the last look.
    static void Watch();
    // Takes the current store's troubles as already told (a newly loaded state).
    static void Reset();
    // The money changed: the commit that holds the change is to be watched.
    static void Paid() { paidThisFrame = true; }

private:
    static inline const eng::SettingsStore* watched = nullptr;
    static inline int failed = 0;
    static inline int replaced = 0;
    static inline int copyRefused = 0;
    static inline bool paidThisFrame = false;     // since the last look: not committed yet
    static inline bool paidBeforeCommit = false;  // before the last look: its commit has been tried
};
