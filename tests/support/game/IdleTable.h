#pragma once

namespace GAME_VARIANT {

// Remembers what a running game with an empty sea holds, to show that a bonus game has left nothing behind.
class IdleTable {
public:
    IdleTable();

    // The seat has its gun back, and no game, weapon, reward, fish or picture remains. Plays on while effects that free
    // themselves are showing.
    void ExpectAgain(int seat) const;

private:
    int m_slots;
    int m_skeletons;
};

}  // namespace GAME_VARIANT
