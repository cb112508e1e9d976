#pragma once

#include "Classes/Game/fevergame/BombGame.h"

namespace GAME_VARIANT {

// The bomb game of the bomb crab, whose bomb hops from spot to spot.
class FeverGameMultiBombCrabClass final : public BombGame {
public:
    FeverGameMultiBombCrabClass() : BombGame(FeverGameType::MultiBombCrab) {}

    // The march that the bomb releases around itself at its next spot.
    void AssignFishArray(int march, int firstServerId);
    [[nodiscard]] bool IsWaitServer() const override { return CurrentState<State>() == State::AwaitFinish; }

private:
    enum class State { AwaitFinish = 1, AwaitCoins, Report, Pay, Done };

    void Begin(const FeverGameEntry& entry) override;
    void Step() override;
    void Release() override { EndCarrier(); }

    void AwaitCoins();
    void PayWhenClosed();
};

}  // namespace GAME_VARIANT
