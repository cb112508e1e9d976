/*
 * Builds and drives the pictures that the bonus games share: win reports, a counting scoreboard, a
 * boss title with its bet, and a last-seconds warning. The parts of a scoreboard or title lie at
 * one point and are faded together, so that they look like one picture. The scoreboard keeps a
 * running count, which Chase gives a pace and CountUp moves one step a call.
 */
#include "Classes/Game/fevergame/Displays.h"

#include <cmath>
#include <string>

#include "Classes/Game/fevergame/Scores.h"
#include "Classes/Game/player.h"

namespace GAME_VARIANT {
namespace {

constexpr int kReportSpacing = 40;

constexpr int kScoreSpacing = 12;
constexpr int kOverlayPicture = 1;
constexpr int kOverlayFirstStep = 2;
constexpr float kChaseTicks = 30;
constexpr float kPulseScale = 1.5F;

constexpr int kBetSpacing = 14;
constexpr int kTitleReportStep = 20;

constexpr float kTimeLimitShift = 50;
constexpr int kTimeLimitSpacing = 26;
constexpr Look kTimeLimit{LanguageActionGroup, "Fire_LimitTime", SeatPriority(209)};
constexpr int kWarningSeconds = 5;

}  // namespace

// TimeLimit reads both flags only in its constructor, so a later change leaves an existing one as
// it is.
bool FeverLimitTimeShift = false;
bool FeverLimitTimeSpacing = false;

Picture MakeReport(ActionVector at, int priority, EndType endType, int score) {
    Picture report({{LanguageActionGroup, "RewardReport", priority}, kReportSpacing, TextAlign::Centre, endType}, at,
                   "0");
    PrintReport(report.Upright(), score);
    return report;
}

void PrintReport(Picture& report, int score) {
    report.Print("a%db", score);
}

Scoreboard::Scoreboard(const Look& board, int overlayPriority, int numberPriority, ActionVector at)
    : m_board(board, at),
      m_overlay({board.group, board.action, overlayPriority}, at),
      m_number({{PlayerGeneralActionGroup, "Scoreboard_Number", numberPriority}, kScoreSpacing, TextAlign::Right}, at,
               "0") {
    m_board.Upright().Hide();
    m_overlay.SetBasePicture(kOverlayPicture).JumpTo(kOverlayFirstStep).Upright().Hide();
    m_number.Upright().Hide();
    Print(0);
}

void Scoreboard::Chase(int score) {
    // With 100 shown and 400 to reach, the step is 300 / 30 = 10 a tick. Calling again midway sets
    // a new pace from the whole coins counted by then.
    m_countStep = (static_cast<float>(score) - std::trunc(m_shownScore)) / kChaseTicks;
    m_number.Resize(SizeKind::PulseOnce, 1, kPulseScale, 1 / kChaseTicks);
}

void Scoreboard::CountUp(int score) {
    if (m_shownScore < static_cast<float>(score)) {
        m_shownScore += m_countStep;
        Print(ClampToInt(m_shownScore));
    } else {
        // Prints the exact score, so that no remainder of the fractional steps stays on the board.
        Print(score);
    }
}

void Scoreboard::Print(int score) {
    m_number.Print("%6d", score);
}

void Scoreboard::FadeIn(int ticks) {
    for (Picture* part : {&m_board, &m_overlay, &m_number}) {
        part->FadeIn(ticks);
    }
}

void Scoreboard::FadeOut(int ticks) {
    for (Picture* part : {&m_board, &m_overlay, &m_number}) {
        part->FadeOut(ticks);
    }
}

BossTitle::BossTitle(const char* action, int titlePriority, int betPriority, ActionVector at, int bet)
    : m_title({LanguageActionGroup, action, titlePriority}, at),
      m_bet({{LanguageActionGroup, action, betPriority}, kBetSpacing, TextAlign::Centre}, at,
            std::to_string(bet).c_str()) {
    // Skips the digits at the front of the shared action, which belong to the bet.
    m_title.SetBasePicture(kPictureAfterDigits).Upright().Pause().Hide();
    m_bet.Upright().Pause().Hide();
}

void BossTitle::Open() {
    m_title.Pause(false).Show();
    m_bet.Pause(false).Show();
}

void BossTitle::MakeRoomForReport() {
    // Both jump to the same step, or the bet would drift away from the title.
    m_title.JumpTo(kTitleReportStep);
    m_bet.JumpTo(kTitleReportStep);
}

void BossTitle::FadeOut(int ticks) {
    m_title.FadeOut(ticks);
    m_bet.FadeOut(ticks);
}

TimeLimit::TimeLimit(ActionVector anchor)
    : m_text({kTimeLimit, FeverLimitTimeSpacing ? kTimeLimitSpacing : 0, TextAlign::Right},
             anchor + VRotate2D(static_cast<float>(MainPlayerAngle), {FeverLimitTimeShift ? kTimeLimitShift : 0, 0}),
             "a0") {
    m_text.Upright().Hide();
}

void TimeLimit::Show(int ticksLeft) {
    const int seconds = ticksLeft / kTicksPerSecond;
    // Prints on whole seconds only: 300 ticks give 5, 299 to 241 leave it standing, 240 gives 4.
    // It needs a call on every tick, as a skipped multiple of 60 skips its number.
    if (seconds <= kWarningSeconds && ticksLeft % kTicksPerSecond == 0) {
        m_text.Show().Print("a%d", seconds);
    }
}

}  // namespace GAME_VARIANT
