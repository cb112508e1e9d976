// How each kind of weapon looks and flies, and whom it serves.
#pragma once

#include <array>

#include "Classes/Game/weapon/WeaponClass.h"

namespace GAME_VARIANT {

struct WeaponInfoRow {
    enumWeaponType kind;
    FeverGameType game;
    const char* action;  // in WeaponActionGroup; null for a weapon that brings its own
    const char* explosion;
    float scale;
    float hitRadius;  // before the scale
    float explosionScale;
    float netRadius;  // before the explosion's scale
    float speed;      // per tick
    int priority;
    int explosionFrames;
};

inline constexpr int kWeaponKindCount = static_cast<int>(enumWeaponType::Count);

extern const std::array<WeaponInfoRow, kWeaponKindCount> WeaponInfo;

// Whether this variant has the kind.
[[nodiscard]] constexpr bool IsWeaponKind(enumWeaponType kind) {
    return kind >= enumWeaponType::Speed && kind < enumWeaponType::Count;
}

[[nodiscard]] inline const WeaponInfoRow& InfoOf(enumWeaponType kind) {
    return WeaponInfo[static_cast<int>(kind)];
}

// What a seat fires itself. Every other weapon belongs to a bonus game, and spares carriers and crabs.
[[nodiscard]] constexpr bool IsSeatWeapon(enumWeaponType kind) {
    return kind == enumWeaponType::Speed || kind == enumWeaponType::Lock || kind == enumWeaponType::AuxRocket;
}

}  // namespace GAME_VARIANT
