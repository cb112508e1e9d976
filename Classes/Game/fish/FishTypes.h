// What classifies a fish. Kept apart so that messages and tables can name fish without the whole module.
#pragma once

#include <array>
#include <cstddef>

namespace GAME_VARIANT {

// A kind fixes the drawing, the size, the odds and the category of behaviour.
enum class enumFishKind {
    // Regular odds
    Gurnard = 0,
    Nemo,
    Butterfly,
    PufferFish,
    LionFish,
    FlatFish,
    Lobster,
    SailFish,
    Octopus,
    AnglerFish,
    SeaTurtle,
    SawtoothShark,
    MantaRay,
    // Random odds
    GiantNemo = 13,
    GiantButterfly,
    GiantPufferFish,
    Shark,
    KillerWhale,
    // Tool fish
    MultiBombCrab = 18,
    LaserCrab,
    DrillCrab,
    WheelCrab,
    // King fish
    HumpbackWhale = 22,
    ThunderDragon,
    FlameDragon,
    TurtleDragon,
    KingCrab,
    KingCroc,
    KingLantern,
    KingTaco,
};

// A type is what a spawner asks for. The server numbers them differently: see FishGetClientTypeFromSeverType.
enum class enumFishType {
    Gurnard = 0,
    Nemo,
    Butterfly,
    PufferFish,
    LionFish,
    FlatFish,
    Lobster,
    SailFish,
    Octopus,
    AnglerFish,
    SeaTurtle,
    SawtoothShark,
    MantaRay,
    GiantNemo = 13,
    GiantButterfly,
    GiantPufferFish,
    Shark,
    KillerWhale,
    HumpbackWhale = 18,
    BombCrab = 19,
    LaserCrab,
    DrillCrab,
    WheelCrab,
    ThunderDragon = 23,
    FalmeDragon,
    TurtleDragon,
    KingCrab,
    KingCroc,
    KingLantern,
    KingTaco_0 = 29,
    KingTaco_1,
    KingTaco_2,
    KingTaco_3,
    KingTaco_4,
    KingTaco_5,
    // Only a server record gives these; they have no row in FishType.
    FirstMarch = 36,
    LastMarch = 47,
    Unknown = 50,
};

// A carrier starts its bonus game when it is caught. The server may send further values, up to 9.
enum class enumFishSubtype { None = 0, Vortex = 1, Flash = 2 };

enum class FishState {
    Free = 0,
    Swimming = 1,
    Claimed = 2,   // by a bonus game, and still swimming
    Scripted = 3,  // a king's entry or exit, during which it cannot be hit
    Held = 4,      // by a bonus game
    Caught = 5,    // shows its score, then pays out
    Fleeing = 6,
    Ending = 7,  // freed by its next step
};

enum class FishCategory { RegularOdds, RandomOdds, Tool, King };

inline constexpr int kFishPoolSize = 256;
inline constexpr int kFishKindCount = 30;
inline constexpr int kFishTypeCount = 35;
inline constexpr int kFishSubtypeCount = 10;

// Lock-on filters of FishClass::CheckMoving. Any other value names exactly one kind.
inline constexpr int kLockAnyVortexCarrier = -2;
inline constexpr int kLockAnyFlashCarrier = -1;
inline constexpr int kLockAnyCrab = static_cast<int>(enumFishKind::MultiBombCrab);
inline constexpr int kLockAnyDragon = static_cast<int>(enumFishKind::ThunderDragon);
inline constexpr int kLockAnyBoss = static_cast<int>(enumFishKind::KingCrab);

constexpr FishCategory CategoryOf(enumFishKind kind) {
    if (kind >= enumFishKind::HumpbackWhale) {
        return FishCategory::King;
    }
    if (kind >= enumFishKind::MultiBombCrab) {
        return FishCategory::Tool;
    }
    return kind >= enumFishKind::GiantNemo ? FishCategory::RandomOdds : FishCategory::RegularOdds;
}

// True for the types that have a row in FishType.
constexpr bool IsSingleFishType(enumFishType type) {
    return type >= enumFishType::Gurnard && type <= enumFishType::KingTaco_5;
}

// An array that takes the enumerator as well as its number.
template <typename Enum, typename Row, std::size_t Size>
struct EnumArray : std::array<Row, Size> {
    using std::array<Row, Size>::operator[];
    constexpr Row& operator[](Enum key) { return (*this)[static_cast<std::size_t>(key)]; }
    constexpr const Row& operator[](Enum key) const { return (*this)[static_cast<std::size_t>(key)]; }
};

template <typename Row>
using PerFishKind = EnumArray<enumFishKind, Row, kFishKindCount>;
template <typename Row>
using PerFishType = EnumArray<enumFishType, Row, kFishTypeCount>;

}  // namespace GAME_VARIANT
