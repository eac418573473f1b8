#pragma once

// The battle's pulses of the device's motor, when the player has vibration on: a short one when the
// wall is struck (at most one in kWallGap seconds, however many blows land) and a longer one when
// the hero skill fires.
class BattleHaptics {
public:
    BattleHaptics() = delete;

    static constexpr int kWallPulseMs = 40;
    static constexpr int kHeroPulseMs = 120;
    static constexpr double kWallGap = 0.3;

    static void WallStruck();
    static void HeroSkillFired();
    // Forgets the last pulse's time (tests, a restart).
    static void Reset() { lastWallPulse = -1; }

private:
    static void Pulse(int milliseconds);

    static inline double lastWallPulse = -1;
};
