#pragma once

#include <array>
#include <cstdint>

#include "Classes/Game/fevergame/PrizeShow.h"
#include "Classes/Game/fevergame/ScriptedGame.h"

namespace GAME_VARIANT {

// A boss reveals nine pre-assigned multipliers and then strikes the whole screen. The total is shown as a base score
// times the last multiplier, and paid as that product: the remainder of the division is lost.
class FeverGameMultiplyPrizeClass final : public ScriptedGame {
public:
    explicit FeverGameMultiplyPrizeClass(const PrizeShow& show) : ScriptedGame(show.type), m_show(show) {}

    // Keeps the value's low byte.
    void AssignMultiplyVector(int player, int value);
    void ResetPreAssignData(int player) override;
    // The game has no shot to replay, so this only reports.
    void OtherFire(int player) override;
    [[nodiscard]] bool IsWaitServer() const override { return IsBetween(State::Appear, State::AwaitFinish); }

private:
    enum class State {
        Appear = 1,
        MoveToCentre,
        ShowMultiplier,
        OpenTitle,
        Perform,
        Strike,
        AwaitFinish,
        AwaitCoins,
        Report,
        DropMultiplier,
        Multiply,
        CountUp,
        Fanfare,
        Pay,
        Done
    };
    static constexpr int kMultiplierCount = 9;

    void Begin(const FeverGameEntry& entry) override;
    void Tick() override;
    void Step() override;
    void Release() override;

    void Appear();
    void MoveToCentre();
    void ShowMultiplier();
    void OpenTitle();
    void Perform();
    void RevealByStrike();
    void RevealByRaise();
    void TakeMultiplier();
    void Strike();
    void AwaitFinish();
    void Report();
    void DropMultiplier();
    void Multiply();
    void CountUp();
    void Fanfare();
    void PayAndFade();

    const PrizeShow& m_show;
    std::array<std::uint8_t, kMultiplierCount> m_multipliers{};
    int m_multiplierCount = 0;
    int m_revealIndex = 0;
    int m_curMultiplier = 0;
    int m_revealSounds = 0;
    int m_prize = 0;  // first the base score, then its multiple
    float m_shownPrize = 0;
    float m_countStep = 0;

    ApparitionStage m_stage;
    BossTitle m_title;
    Picture m_boss;
    Picture m_multiplierText;
    Picture m_reportText;
};

}  // namespace GAME_VARIANT
