#pragma once

#include <string_view>

#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {

// An online game without a server, for benchmarks and fuzz targets: its hub is fed by hand, and what it sends is lost.
// The game is at seat 0, and every seat is taken.
class FedGame : public GameTest {
public:
    FedGame() { Restart(); }
    ~FedGame() override = default;

    // Closes the game in whatever state it is, and plays a new one until it runs.
    void Restart();
    // One text from the table socket.
    static void Feed(std::string_view text);
    // These leave the clock alone, so the login never comes to its first request.
    static void Tick(int count = 1);

private:
    void TestBody() override {}
};

}  // namespace GAME_VARIANT
