#pragma once
#include <span>

#include "game/data/GameTypes.h"
#include "game/enemies/TroopDescription.h"

// Lists every troop type of the game, one description each, in the order the introduction texts
// are kept in. A troop type that marches states its description in its own file; the types that
// have texts but do not march have theirs here. A new troop type is its own class and one line
// in the list.
class TroopCatalogue {
public:
    TroopCatalogue() = delete;

    // Every troop type, each once. Usable from the start of the program, before any other table.
    static std::span<const TroopDescription* const> All();
    // The description of `type`, or null for a value that is no troop type.
    static const TroopDescription* Find(CharactorType type);
};
