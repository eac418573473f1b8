#pragma once
#include <functional>
#include <string>

#include "game/framework/Singleton.h"

// Redeems gift codes into coins or gemstones, once per installation (the settings store keeps one
// key per redeemed code, named after the code).
class GiftMgr : public Singleton<GiftMgr> {
public:
    // Redeems `cdkey` and then calls `cb` (when set). A code already redeemed, or one that is not a
    // gift code, shows the "not found" toast and pays nothing.
    void Check(const std::string& cdkey, const std::function<void()>& cb);
    // Pays out one reward string: "coin|<amount>" or "gemstone|<amount>", with a toast.
    void AnalysisData(const std::string& data);
};
