#pragma once

#include <array>

#include "Classes/Game/fevergame/ScriptedGame.h"

namespace GAME_VARIANT {

// For the granted seconds the seat's gun is a storm that throws fireballs. Pick-ups add time and raise the multiplier
// by which the total is paid. The server grants it without a carrier.
class FeverGameFlameStormClass final : public ScriptedGame {
public:
    FeverGameFlameStormClass() : ScriptedGame(FeverGameType::FlameStorm) {}

    void AddTime();
    void AddMultiply();
    void SetPipeAngle(int player, float x, float y) override;
    // Shots that are signalled within one tick give one fireball.
    void OtherFire(int player) override;
    [[nodiscard]] bool IsWaitServer() const override { return IsBetween(State::Storm, State::AwaitResults); }

private:
    enum class State { Approach = 1, Mount, Ignite, Explain, Arm, Storm, AwaitResults, Report, CountUp, Pay, Done };

    void Begin(const FeverGameEntry& entry) override;
    void Step() override;
    void Release() override;

    void ShowTitles(ActionVector at);
    void BuildPanel();
    void Approach();
    void Mount();
    void Ignite();
    void Explain();
    void Arm();
    void Storm();
    void RunOut();
    void Fire();
    void AwaitResults();
    void Report();
    void CountUp();
    void PayAndFade();
    void PlayForMainSeat(sound::Id id) const;

    int m_multiply = 1;
    int m_fireCool = 0;  // ticks until the local player's next fireball
    int m_total = 0;
    float m_shownTotal = 0;

    struct Pictures {
        std::array<Picture, 4> titles;
        Picture storm;
        Picture info;
        Picture effect;  // later the box around the report
        Picture timer;
        Picture multiplyIcon;
        Picture report;
    } m_pictures;
};

}  // namespace GAME_VARIANT
