#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/data/BaseAttData.h"
#include "game/data/GameTypes.h"
#include "game/data/UpgradeTableText.h"

// Which kind of battle is being fought, and what it starts with. A campaign level uses the
// player's own upgrades; the daily challenge hands the battle the day's fixed loadout instead
// (the player's records are never touched); the endless defence runs wave after wave with the
// player's upgrades. Static only, main thread only.
enum class BattleModeKind { Campaign, Endless, Daily };

class BattleMode {
public:
    BattleMode() = delete;

    // The version of the battle's rules in code: raised with every change that makes a recorded
    // battle play out differently, so that an old replay is refused rather than judged wrong.
    static constexpr int kLogicVersion = 1;

    static BattleModeKind Kind() { return kind; }
    static bool IsCampaign() { return kind == BattleModeKind::Campaign; }
    static const char* Name(BattleModeKind k);
    // The kind of the next battle, with the loadout it starts with (none: the player's upgrades).
    static void Set(BattleModeKind k);
    static void SetLoadout(UpgradeTable base, UpgradeTable hero);

    // The upgrades the battle reads: the loadout's when there is one, else the player's records.
    static BaseAttData* BaseAtt(UpgradeType key);
    static BaseAttData* HeroAtt(UpgradeType key);
    static bool HasLoadout() { return loadout.has_value(); }

    // Back to the campaign with the player's upgrades (tests, a restart).
    static void Reset();

private:
    struct Loadout {
        UpgradeTable base, hero;
    };
    static inline BattleModeKind kind = BattleModeKind::Campaign;
    static inline std::optional<Loadout> loadout;
};
