// The shake that the screen quake and the seats' forts share: a run of small moves that ends where it began.
#pragma once

#include <array>
#include <cstdint>

namespace GAME_VARIANT {

struct QuakeMove {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

inline constexpr int SceneQuakeTotal = 247;

// Fast and strong at first, then slower and dying down. The screen quake applies every second entry.
inline constexpr std::array<QuakeMove, SceneQuakeTotal + 1> SceneQuakePos = [] {
    struct Stretch {
        int moves;
        int amplitude;
        int movesPerDirection;
    };
    constexpr Stretch kStretches[] = {{28, 6, 1}, {24, 6, 2}, {24, 3, 2}, {48, 1, 2}};
    constexpr std::array<QuakeMove, 4> kCycle = {{{1, -1}, {0, 1}, {-1, -1}, {0, 1}}};

    std::array<QuakeMove, SceneQuakeTotal + 1> table{};
    auto entry = table.begin();
    for (const Stretch& stretch : kStretches) {
        for (int i = 0; i < stretch.moves; ++i) {
            const QuakeMove& direction = kCycle[i / stretch.movesPerDirection % kCycle.size()];
            const QuakeMove move{static_cast<std::int16_t>(direction.x * stretch.amplitude),
                                 static_cast<std::int16_t>(direction.y * stretch.amplitude)};
            *entry++ = move;
            *entry++ = stretch.movesPerDirection == 1 ? move : QuakeMove{};
        }
    }
    return table;
}();

}  // namespace GAME_VARIANT
