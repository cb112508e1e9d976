#pragma once

#include <array>

#include "Classes/Action/utils.h"

namespace GAME_VARIANT {

// Carries one big caught fish to a reward slot of its seat, and holds its payout back until the score has counted up.
class MultiKillClass {
public:
    enum class State { Idle = 0, Gathering = 1, Counting = 2, Closing = 4 };

    // An eased move between two points.
    struct Move {
        ActionVector from{};
        ActionVector to{};
        int tick = 0;
        bool active = false;
    };

    void Init(int seat);
    // False when the gathering is in use.
    bool AssignFish(int fish, int bet, int hasBonus);
    void Process(float dt);
    // Gives the slot back and goes idle.
    void Reset();
    [[nodiscard]] bool CheckIdle() const { return state == State::Idle; }

    int playerID = 0;
    float showX = 0;
    float showY = 0;
    float nextX = 0;
    float nextY = 0;
    int slot = -1;
    State state = State::Idle;
    int frame = 0;
    int countDown = 0;
    int fishNum = 0;
    int arrivedNum = 0;
    int fishID = -1;
    int fishTimer = 0;
    Move showMove;
    Move fishMove;

private:
    void FollowSlot();
    void Glide();
    void Gather();
    void Fly();
    void Count();
};

// A seat's pool of gatherings.
class MultiKillControlClass {
public:
    static constexpr int kGatheringCount = 20;

    void Init(int seat);
    void Process(float dt);
    // With every gathering busy the fish counts up and pays where it was caught.
    void AssignFish(int fish, int bet, int hasBonus);
    void Reset();
    [[nodiscard]] bool CheckIdle() const;

    std::array<MultiKillClass, kGatheringCount> gatherings;
    int current = 0;
};

}  // namespace GAME_VARIANT
