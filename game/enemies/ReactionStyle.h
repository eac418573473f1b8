#pragma once
#include <string_view>

// The few numbers and steps in which the troop types' shared reaction routines differ. Each troop
// type states one next to its reaction table; everything not here is the same for all of them.
struct ReactionStyle {
    // The troop's picture in the "card" atlas, shown when the wind blows it away.
    std::string_view troopName;
    // Walking speed set when a hit flash ends.
    float flashEndSpeed = 0.3f;
    // Walking speed set when a freeze ends.
    float freezeEndSpeed = 0.3f;
    // A hit flash does nothing to an enemy already at 0 hit points.
    bool flashChecksHpFirst = true;
    // The grey tint comes before the damage, so even a killing hit leaves the body grey.
    bool greyBeforeDamage = false;
    // The end of a hit flash tints white and restores the speed only if the skeleton is still there.
    bool flashChecksSkeleton = true;
    // Floating numbers show digits only and keep whatever colour the label had.
    bool plainNumbers = false;
    // How long the body stays after the wind has blown the troop away.
    float flyingDeathBodyDelay = 0.5f;
};
