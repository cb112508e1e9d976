// A look into either game, for tests that are compiled once.
#pragma once

#include <optional>
#include <string>

namespace test {

// Main thread only.
struct GameView {
    // Empty for a seat that nobody has, and outside a game.
    std::optional<int> (*creditAt)(int seat);
    std::optional<std::string> (*nameAt)(int seat);
    bool (*showsFish)(int serverId);
    bool (*playsBonusGameAt)(int seat);
};

}  // namespace test

namespace Varnel {
extern const test::GameView kGameView;
}

namespace Tessaro {
extern const test::GameView kGameView;
}
