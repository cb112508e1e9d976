#pragma once

#include <array>

#include "Classes/Game/fevergame/ScriptedGame.h"
#include "Classes/Game/fevergame/WheelMotion.h"

namespace GAME_VARIANT {

// Three nested prize wheels, each halting on the segment that the server has chosen. A segment with a value pays that
// many bets; a blank one passes the turn inwards, and from the inner wheel to the gold in the middle.
class FeverGameWheelCrabClass final : public ScriptedGame {
public:
    FeverGameWheelCrabClass() : ScriptedGame(FeverGameType::WheelCrab) {}

    // Pre-assigns the next value of one of the kWheelData kinds. A surplus one is reported and dropped.
    void AssignWheelData(int player, int kind, int value);
    void ResetPreAssignData(int player) override;
    [[nodiscard]] bool IsWaitServer() const override { return IsBetween(State::SpinUp, State::Jackpot); }

    // The game takes no results, so these only report.
    void AssignFish(int player, int fish, int score) override;
    void AddScore(int player, int score) override;
    void ToFisnish(int player) override;

private:
    enum class State {
        Approach = 1,
        Mount,
        Open,
        Explain,
        SpinUp,
        Spin,
        SlowDown,
        Light,
        NextWheel,
        Jackpot,
        Report,
        Pay,
        Done
    };
    static constexpr int kWheelCount = 3;
    static constexpr int kMaxSegments = 8;
    static constexpr int kDataKinds = kWheelDataStopSegment + 1;

    void Begin(const FeverGameEntry& entry) override;
    void Tick() override;
    void Step() override;
    void Release() override;

    void Approach();
    void Open();
    void ShowNumbers(int wheel);
    void Explain();
    void SpinUp();
    void Spin();
    void Brake();
    void SlowDown();
    void Light();
    void NextWheel();
    void Jackpot();
    void Report();
    void PayAndFade();

    void TurnWheel(int wheel, float degrees);
    void ClearData();
    [[nodiscard]] Picture FadeIn(const Look& look, int ticks) const;
    [[nodiscard]] int Win() const { return ScoreProduct(m_stopValue, Bet); }

    // By kind: the values of the three wheels, which stay from one grant to the next, and the stopping segments.
    std::array<std::array<int, kMaxSegments>, kDataKinds> m_data{{
        {0, 30, 0, 50, 0, 30, 0, 50},
        {0, 70, 100, 0, 70, 160},
        {0, 120, 220},
    }};
    std::array<int, kDataKinds> m_dataCount{};

    ActionVector m_centre;
    int m_wheelIndex = 0;  // the one that spins, from the outside in
    WheelMotion m_motion;
    int m_stopValue = 0;
    float m_stopJitter = 0;  // how far from its middle the segment halts

    struct Pictures {
        std::array<Picture, kWheelCount + 1> plates;  // the last is the frame
        std::array<std::array<Picture, kMaxSegments>, kWheelCount> numbers;
        std::array<Picture, kWheelCount> hitLights;
        Picture jewel;
        Picture pointer;
        Picture gold;
        Picture jackpotEffect;
        Picture report;
        TimeLimit timeLimit;
    } m_pictures;
};

}  // namespace GAME_VARIANT
