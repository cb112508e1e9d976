// The displays that several bonus games have in common.
#pragma once

#include "Classes/Game/fevergame/Picture.h"
#include "Classes/variant.h"

namespace GAME_VARIANT {

inline constexpr int kTicksPerSecond = 60;

// Drawing priorities, by the band of the drawing order in which they lie.
constexpr int EffectPriority(int priority) {
    return priority + variant::kBonusEffectLift;
}
constexpr int BossPriority(int priority) {
    return priority + variant::kBonusBossLift;
}
constexpr int PrizePriority(int priority) {
    return priority + variant::kBonusPrizeLift;
}
constexpr int SeatPriority(int priority) {
    return priority + variant::kBonusSeatLift;
}

// In a font, the first picture after the ten digits.
inline constexpr int kPictureAfterDigits = 10;

// The amount won, between two ornaments.
[[nodiscard]] Picture MakeReport(ActionVector at, int priority, EndType endType, int score);
void PrintReport(Picture& report, int score);

// A board whose number counts up to the coins that have reached it. An empty one ignores every operation.
class Scoreboard {
public:
    Scoreboard() = default;
    // Starts hidden.
    Scoreboard(const Look& board, int overlayPriority, int numberPriority, ActionVector at);

    // Sets the pace at which CountUp reaches the score in half a second.
    void Chase(int score);
    void CountUp(int score);
    void Print(int score);
    void FadeIn(int ticks);
    void FadeOut(int ticks);

private:
    Picture m_board;
    Picture m_overlay;
    Picture m_number;
    float m_shownScore = 0;
    float m_countStep = 0;
};

// The name of a boss game with the bet on it. One action holds both the digits and the title, so they move as one.
class BossTitle {
public:
    BossTitle() = default;
    // Starts hidden and paused.
    BossTitle(const char* action, int titlePriority, int betPriority, ActionVector at, int bet);

    void Open();
    void MakeRoomForReport();
    void FadeOut(int ticks);

private:
    Picture m_title;
    Picture m_bet;
};

// Whether the time limit stands to the side of its anchor, and whether its glyphs are spaced.
extern bool FeverLimitTimeShift;
extern bool FeverLimitTimeSpacing;

// Tells the local player the last five seconds left to fire or to stop a wheel.
class TimeLimit {
public:
    TimeLimit() = default;
    // Starts hidden.
    explicit TimeLimit(ActionVector anchor);

    void Show(int ticksLeft);
    void Hide() { m_text.Hide(); }

private:
    Picture m_text;
};

}  // namespace GAME_VARIANT
