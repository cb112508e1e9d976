#pragma once

namespace GAME_VARIANT {

// Each map is named after its boss.
enum class EnumMap { None = -1, KingCrab = 0, KingCroc = 1, KingOctop = 2, KingAngler = 3 };
inline constexpr int kMapCount = 4;

// The scene's state as the server numbers it: a map being played, or a change to one. 4 is not used.
enum class enumClientState {
    Unknown = -1,
    KingCrab = 0,
    KingCroc = 1,
    KingOctop = 2,
    KingAngler = 3,
    ToKingAngler = 5,
    ToKingCrab = 6,
    ToKingCroc = 7,
    ToKingOctop = 8,
};

// The picture of the title banner.
enum class enumSceneTitleIndex { None = -1, KingCrab = 2, KingOctop = 3, KingCroc = 4, KingAngler = 5 };

}  // namespace GAME_VARIANT
