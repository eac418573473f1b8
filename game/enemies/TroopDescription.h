#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include "engine/base/RecyclingAllocator.h"
#include "game/data/GameTypes.h"
#include "game/enemies/ReactionStyle.h"
#include "game/enemies/TroopPoolOf.h"

class EnemyAttribute;

// Everything the game states about one troop type outside its behaviour's code: its texts on the
// enemy introduction panel, its statistics over the enemy-table row, how many behaviour objects are
// made up front, the classes that make it march, how the shared reactions go for it and whether a
// drummer's heal reaches it. Each troop states its own in its file, beside its reaction table
// (ReactionTo); the troop catalogue lists them all.
struct TroopDescription {
    // Whether a drummer's heal reaches the troop (and so whether it keeps a heal lock).
    enum class Heals { Taken, Passed };

    // The troop's factors over its enemy-table row. An interval or range left out keeps the
    // statistics class's own (1 and 1).
    struct Statistics {
        float hp = 1;
        float att = 1;
        float runSpeed = 0;  // 0 or less: the statistics class's base speed
        std::optional<float> attInterval{};
        std::optional<float> attRange{};
    };

    // Makes the troop's behaviour pool and its statistics record.
    struct Classes {
        std::unique_ptr<TroopPool> (*makePool)(int count);
        std::shared_ptr<EnemyAttribute> (*makeAttributes)();
    };

    // The classes of a troop type that marches: behaviour class `Troop`, statistics class `Attri`.
    template <class Troop, class Attri>
    static constexpr Classes ClassesOf() {
        return {[](int count) -> std::unique_ptr<TroopPool> {
                    return std::make_unique<TroopPoolOf<Troop>>(count);
                },
                []() -> std::shared_ptr<EnemyAttribute> { return eng::MakeRecycled<Attri>(); }};
    }

    CharactorType type;
    // Display name, the sprite of the skill icon recommended against it, and its description.
    std::string_view name;
    std::string_view suggestedSkill;
    std::string_view properties;
    // None for the types that have texts but do not march.
    std::optional<Classes> classes{};
    Statistics statistics{};
    // Behaviour objects made up front.
    int poolSize = 0;
    // The numbers and steps of the shared reactions for this troop.
    ReactionStyle style{};
    Heals heals = Heals::Taken;
};
