#pragma once

#include <vector>

namespace GAME_VARIANT {

// One rocket strike of a seat: a rocket per target, then a report of the summed win, then the credit.
// Defined only where variant::kHasAuxRocket.
class AuxRocketClass {
public:
    enum class State { Idle = 0, Launch = 1, Firing = 2, Waiting = 3, Report = 4, Fading = 5 };

    void Active(const std::vector<int>& targets, const std::vector<int>& multiples, int strikeBet);
    // Counts the fish's win as arrived. False when this strike is not waiting for that fish.
    bool AddScore(int fish);
    void Process();
    void End();

    int playerID = 0;
    float launchX = 0;
    float launchY = 0;
    State state = State::Idle;
    int timer = 0;
    int bet = 0;
    int targetNum = 0;
    int shotIndex = 0;
    int hitNum = 0;
    std::vector<int> targetList;
    std::vector<int> multipleList;
    int total = 0;
    int hReport = -1;

private:
    void Enter(State next, int waitTicks);
    void Launch();
    void FireNext();
    void FireAt(int fish, int multiple);
    void ShowReport();
    void FadeReport();
    void Pay();

    std::vector<int> m_awaitedFish;
};

}  // namespace GAME_VARIANT
