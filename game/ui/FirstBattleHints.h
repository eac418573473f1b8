#pragma once
#include <array>
#include <string>

#include "engine/scene/Component.h"

// Decides when the first battles' hints are shown: on level 1, the first time an enemy comes within
// the basic attack's reach (tap an enemy) and at the first card offer; and the first time the rage
// bar is full (the hero skill), which level 1 alone holds too few enemies for. Each hint is shown
// once in the player's life, one at a time, and is remembered in the settings store once it has
// stood long enough to be read (HintPanel). Sits on the battle panel, so it looks only while a battle
// is shown, and only while some hint is still to come.
class FirstBattleHints : public eng::Component {
public:
    ENG_COMPONENT(FirstBattleHints)

    static inline const std::string Hint_TapEnemy{"tapEnemy"};
    static inline const std::string Hint_FirstCard{"firstCard"};
    static inline const std::string Hint_RageFull{"rageFull"};
    // Each hint's settings-store key: "hintSeen.<id>", 1 once shown.
    static std::string StoreKey(const std::string& id);
    static bool Seen(const std::string& id);
    // Remembers that the player has seen the hint (the hint panel does, once it has stood long enough).
    static void MarkSeen(const std::string& id);
    // Marks every hint shown (or, with false, none), as if the player had seen them all or never
    // played: for QA and tests that play level 1 without them.
    static void SetAllSeen(bool seen);

    void OnEnable() override;
    void Update() override;

private:
    // Whether the hint's moment has come in this frame.
    static bool Due(size_t hint);
    void Show(size_t hint);

    std::array<bool, 3> m_pending{};
    bool m_anyPending = false;
};
