#pragma once

#include "Classes/Game/fevergame/CrabGun.h"

namespace GAME_VARIANT {

// The crab gun that fires one beam. It pays the carrier's value and the beam's catch.
class FeverGameLaserCrabClass final : public CrabGunGame {
public:
    FeverGameLaserCrabClass();

    [[nodiscard]] bool IsWaitServer() const override { return IsBetween(State::Approach, State::AwaitFinish); }

private:
    void Begin(const FeverGameEntry& entry) override;
    void Release() override;
    void Mount() override;
    void Arm() override;
    void TurnGun(float degrees) override;
    void SendShot(const NetworkSystem_Skill& skills, ActionVector muzzle) const override;
    void StepShot(State state) override;

    void Trigger();

    Picture m_rangeAction;
    Picture m_effectAction;
};

}  // namespace GAME_VARIANT
