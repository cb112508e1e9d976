#pragma once

#include "Classes/Game/fevergame/CrabGun.h"

namespace GAME_VARIANT {

// The crab gun that fires a bouncing drill. A scoreboard counts its catch, which is paid as a shower of coins.
class FeverGameDrillCrabClass final : public CrabGunGame {
public:
    FeverGameDrillCrabClass();

    void AssignFish(int player, int fish, int score) override;
    [[nodiscard]] bool IsWaitServer() const override { return IsBetween(State::Approach, State::Report); }

private:
    void Begin(const FeverGameEntry& entry) override;
    void Mount() override;
    void Arm() override;
    void SendShot(const NetworkSystem_Skill& skills, ActionVector muzzle) const override;
    void StepShot(State state) override;

    void Fire();
    void AwaitCoins();
    void Report();
    void ShowerWhenBannerCloses();

    int m_drillTime = 0;  // seconds
};

}  // namespace GAME_VARIANT
