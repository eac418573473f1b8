#pragma once
#include <optional>

#include "engine/base/Math.h"
#include "game/data/GameTypes.h"

// What one hit does to an enemy: which of the shared reaction routines it starts and with which
// numbers. A troop type's reaction table answers one of these for every element and weather.
struct Reaction {
    enum class Kind {
        HitFlash,        // number, damage, a short grey flash
        Freeze,          // number, damage, slowed and tinted with ice for `duration` seconds
        Burn,            // a hit flash, flames, and a second bite of `followUp` x damage after 1 s
        Thrust,          // a hit flash, spikes, and a second bite of `followUp` x damage after 0.5 s
        ChainLightning,  // number at once, a shock jumping to the enemies around, then the damage
        FlyingDeath,     // blown away: dies whatever its hit points
        Immune,          // "免疫" and nothing else
    };

    Kind kind = Kind::HitFlash;
    float damage = 0;                        // after the troop's and the weather's factors
    eng::Color color = eng::Color::White();  // the hit flash's number colour
    float duration = 0;                      // Freeze: seconds
    float followUp = 0;                      // Burn, Thrust: share of the damage taken again
    std::optional<SkillType> element;        // the hit's element, whose mark its number carries

    static Reaction Flash(float damage, eng::Color color) {
        return {Kind::HitFlash, damage, color, 0, 0, std::nullopt};
    }
    static Reaction Freeze(float damage, float seconds) {
        return {Kind::Freeze, damage, eng::Color::White(), seconds, 0, std::nullopt};
    }
    static Reaction Burn(float damage, float followUp = 0.5f) {
        return {Kind::Burn, damage, eng::Color::White(), 0, followUp, std::nullopt};
    }
    static Reaction Thrust(float damage, float followUp = 0.5f) {
        return {Kind::Thrust, damage, eng::Color::White(), 0, followUp, std::nullopt};
    }
    static Reaction Chain(float damage) {
        return {Kind::ChainLightning, damage, eng::Color::White(), 0, 0, std::nullopt};
    }
    static Reaction FlyAway() { return {Kind::FlyingDeath, 0, eng::Color::White(), 0, 0, std::nullopt}; }
    static Reaction ImmuneNotice() { return {Kind::Immune, 0, eng::Color::White(), 0, 0, std::nullopt}; }
};
