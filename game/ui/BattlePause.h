#pragma once
#include "game/framework/Singleton.h"

// Freezes a battle's game time while a panel over it asks the player something (the pause panel,
// the question before leaving): the global time scale is 0 while the pause is held and goes back to
// what it was (1, or 1.5 with the speed-up on) when it is released. The battle state is not touched,
// so every routine of the battle goes on exactly where it stopped.
class BattlePause : public Singleton<BattlePause> {
public:
    // Holding an already held pause keeps the scale saved by the first hold.
    void Hold();
    // Gives the saved scale back; nothing happens when no pause is held.
    void Release();
    bool Held() const { return m_held; }
    // Sets the battle's speed: at once when no pause is held, else as the scale the release gives
    // back, so that the pause stays.
    void SetSpeed(float scale);

private:
    bool m_held = false;
    float m_scale = 1;
};
