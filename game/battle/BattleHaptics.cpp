/*
 * Turns wall blows and hero skills into motor pulses, spacing the former by unscaled time.
 */
#include "game/battle/BattleHaptics.h"

#include "engine/input/Haptics.h"
#include "engine/time/Time.h"
#include "game/data/PlayerSettings.h"

void BattleHaptics::WallStruck() {
    double now = eng::Time::unscaledTime;
    // A blow inside the gap leaves lastWallPulse alone, so steady blows cannot postpone the next
    // pulse.
    if (lastWallPulse >= 0 && now >= lastWallPulse && now - lastWallPulse < kWallGap) return;
    lastWallPulse = now;
    Pulse(kWallPulseMs);
}

void BattleHaptics::HeroSkillFired() {
    Pulse(kHeroPulseMs);
}

void BattleHaptics::Pulse(int milliseconds) {
    eng::Haptics& motor = eng::Haptics::Current();
    if (motor.Available() && PlayerSettings::Vibration()) motor.Pulse(milliseconds);
}
