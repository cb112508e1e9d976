/*
 * Plays the storm bonus as a chain of states: Begin builds the pictures and sets the time, then
 * Step calls one method for the current state, and that method names the next state through GoTo.
 * During the storm, TimeCount runs down while fireballs are thrown and pick-ups raise the time and
 * the multiplier. Afterwards the game waits for shots, coins and the final result, multiplies
 * SystemScore, counts the total up on screen and credits it once. Release drops the pictures and
 * unlocks the bet switch that Begin locked.
 */
#include "Classes/Game/fevergame/FlameStorm.h"

#include <algorithm>
#include <utility>

#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {
namespace {

constexpr Look kTitle{LanguageActionGroup, "FlameStorm_Title", SeatPriority(269)};
constexpr Look kExplanation{LanguageActionGroup, "FlameStorm_Explain", SeatPriority(270)};
constexpr Look kInfo{LanguageActionGroup, "FlameStorm_Info", SeatPriority(196)};
constexpr Look kEmbers{FevergameActionGroup, "FlameStorm_EFF_S", SeatPriority(194)};
constexpr Look kIgnition{FevergameActionGroup, "FlameStorm_EFF_L", SeatPriority(195)};
constexpr Look kStorm{FevergameActionGroup, "Storm_Idle", SeatPriority(198)};
constexpr Look kBoard{PlayerGeneralActionGroup, "Scoreboard_FlameST", SeatPriority(199)};
constexpr Font kTimer{{PlayerGeneralActionGroup, "Timer", SeatPriority(203)}, 20, TextAlign::Centre};
constexpr int kOverlayPriority = SeatPriority(200);
constexpr int kIconPriority = SeatPriority(201);
constexpr int kNumberPriority = SeatPriority(202);
constexpr int kReportPriority = SeatPriority(203);

// The panel lies at the right hand of the local player, whichever way the seat faces. Places are in the seat's frame.
struct Panel {
    ActionVector board;
    ActionVector timer;
    ActionVector icon;
    const char* iconAction;
};
constexpr Panel kNearPanel{{200, -30}, {160, -65}, {221, -15}, "FlameStorm_Icon"};
// The x values are the near ones less 30 with the sign turned: 200 gives -170, 160 gives -130 and
// 221 gives -191. Move both panels together.
constexpr Panel kFarPanel{{-170, -30}, {-130, -65}, {-191, -20}, "FlameStorm_Icon_2"};

constexpr float kLandingY = -20;
constexpr float kInfoX = 400;
constexpr float kTextY = -60;
constexpr float kLaunchDistance = 100;

constexpr float kTitleSpin = -1;
constexpr float kInfoSpin = -0.5F;
constexpr float kBoxSpin = -1;
constexpr float kMountScale = 3;
// From scale 3 down to 1 in steps of 1/15 takes 30 steps, which fits into the 36 ticks of
// kMountTicks.
constexpr float kMountShrink = 1.0F / 15;
constexpr std::uint8_t kDimmedInfo = 128;
constexpr int kHighestMultiplyShown = 11;

constexpr int kTitleStaggerTicks = 30;
constexpr int kTitleTicks = 180;
constexpr int kApproachTicks = 60;
constexpr int kFadeInTicks = 30;
constexpr int kMountTicks = 36;
constexpr int kIgnitionTicks = 30;
constexpr int kExplanationTicks = 150;
constexpr int kFireInterval = 10;
constexpr int kFirstWarningTicks = 600;
constexpr int kLastWarningTicks = 300;
constexpr int kTimeUpTicks = 60;
constexpr int kSettleTicks = 35;
constexpr float kCountUpTicks = 270;
constexpr int kReportTicks = 300;
constexpr int kFadeOutTicks = 10;

}  // namespace

// TimeCount is in ticks, so one pick-up is worth one second. It also works at zero: as long as
// RunOut has not left the Storm state, the storm goes on.
void FeverGameFlameStormClass::AddTime() {
    TimeCount = ScoreSum(TimeCount, kTicksPerSecond);
    GameSoundPlay(sound::StormAdd);
}

// The icon's picture number is one below the multiplier it stands for: going from 1 to 2 sets
// picture 1, and going from 10 to 11 sets picture 10. Beyond that the icon stays as it is and a
// report is made, but the multiplier still rises and is paid.
void FeverGameFlameStormClass::AddMultiply() {
    if (m_multiply >= kHighestMultiplyShown) {
        REPORT_FAULT("[Error]");
    } else {
        m_pictures.multiplyIcon.SetBasePicture(m_multiply);
    }
    ++m_multiply;
    GameSoundPlay(sound::StormAdd);
}

void FeverGameFlameStormClass::SetPipeAngle(int player, float x, float y) {
    m_pictures.storm.TurnTo(AimGun(player, x, y));
}

void FeverGameFlameStormClass::OtherFire(int player) {
    // Cleared first, so that the base handler does not meet a signal left over from earlier in the
    // same tick. Storm takes the flag at most once a tick.
    OtherFireFlag = false;
    ScriptedGame::OtherFire(player);
}

void FeverGameFlameStormClass::Begin(const FeverGameEntry& entry) {
    GameSoundPlay(sound::StormTitle2);
    ShowTitles(entry.posi);
    // The local player's bet stays fixed for the whole game; Release undoes this.
    if (IsMainSeat()) {
        Seat().LockBetSwitch(true);
    }
    m_pictures.storm = Picture(kStorm);
    m_pictures.storm.TurnTo(SeatAngle()).Hide();
    BuildPanel();
    m_multiply = 1;
    // The entry's extra value is in seconds and is turned into ticks here.
    TimeCount = ScoreProduct(entry.extra, kTicksPerSecond);
    GoTo(State::Approach, kTitleTicks);
}

void FeverGameFlameStormClass::ShowTitles(ActionVector at) {
    const int firstAngle = GetRandomNumber(0, 359);
    for (int quarter = 0; Picture & title : m_pictures.titles) {
        title = Picture(kTitle, at);
        // The four titles start a quarter turn apart. With a first angle of 300 they get 300, 390,
        // 480 and 570 degrees, and their tick values are 1, 31, 61 and 91.
        title.SetBasePicture(quarter).Spin(static_cast<float>(firstAngle + 90 * quarter), kTitleSpin);
        title.SetTicksLeft(1 + kTitleStaggerTicks * quarter);
        ++quarter;
    }
}

void FeverGameFlameStormClass::BuildPanel() {
    const Panel& panel = IsOnLocalSide() ? kNearPanel : kFarPanel;
    BuildScoreboard(kBoard, kOverlayPriority, kNumberPriority, GetOffsetPosi(panel.board.x, panel.board.y));
    m_pictures.multiplyIcon =
        Picture({FevergameActionGroup, panel.iconAction, kIconPriority}, GetOffsetPosi(panel.icon.x, panel.icon.y));
    m_pictures.multiplyIcon.Upright().Hide();
    // The text is a placeholder in the timer's format, hidden until Mount fades it in; the first
    // Storm tick prints the real time.
    m_pictures.timer = Picture(kTimer, GetOffsetPosi(panel.timer.x, panel.timer.y), "30a00");
    m_pictures.timer.Upright().Hide();
}

void FeverGameFlameStormClass::Step() {
    switch (CurrentState<State>()) {
        case State::Approach:
            return Approach();
        case State::Mount:
            return Mount();
        case State::Ignite:
            return Ignite();
        case State::Explain:
            return Explain();
        case State::Arm:
            return Arm();
        case State::Storm:
            return Storm();
        case State::AwaitResults:
            return AwaitResults();
        case State::Report:
            return Report();
        case State::CountUp:
            return CountUp();
        case State::Pay:
            return PayAndFade();
        case State::Done:
            return End();
    }
}

void FeverGameFlameStormClass::Approach() {
    for (Picture& title : m_pictures.titles) {
        // The glide lasts as long as the wait before Mount, so the titles arrive just as Mount
        // hides them and shows the storm in their place.
        title.GlideTo(GetOffsetPosi(0, kLandingY), kApproachTicks);
    }
    GameSoundPlay(sound::StormAddGun);
    GoTo(State::Mount, kApproachTicks);
}

void FeverGameFlameStormClass::Mount() {
    m_pictures.storm.Place(GetOffsetPosi(0, 0)).Resize(SizeKind::Shrink, kMountScale, 1, kMountShrink).Show();
    TakeGun();
    m_pictures.info = Picture(kInfo, GetOffsetPosi(kInfoX, kLandingY));
    m_pictures.info.TurnTo(SeatAngle());
    m_scoreboard.FadeIn(kFadeInTicks);
    m_pictures.multiplyIcon.FadeIn(kFadeInTicks);
    m_pictures.timer.FadeIn(kFadeInTicks);
    for (Picture& title : m_pictures.titles) {
        title.Hide();
    }
    GameSoundPlay(sound::StormTitle);
    GoTo(State::Ignite, kMountTicks);
}

void FeverGameFlameStormClass::Ignite() {
    Picture& info = m_pictures.info;
    // Starts from the angle the picture already has, so that it does not jump when it begins to
    // turn.
    info.Spin(info.Angle(), kInfoSpin);
    m_pictures.effect = Picture(kEmbers, info.Position());
    m_pictures.effect.TurnTo(SeatAngle());
    Picture::PlayOnce(kIgnition, info.Position()).TurnTo(SeatAngle());
    GoTo(State::Explain, kIgnitionTicks);
}

void FeverGameFlameStormClass::Explain() {
    Picture::PlayOnce(kExplanation, GetOffsetPosi(0, kTextY)).Upright();
    PlayForMainSeat(sound::Ready);
    GoTo(State::Arm, kExplanationTicks);
}

void FeverGameFlameStormClass::Arm() {
    m_pictures.info.SetAlpha(kDimmedInfo);
    PlayForMainSeat(sound::Go);
    Seat().ResetPipeAngle();
    // With no wait left over, the local player's first fireball leaves on the first Storm tick.
    m_fireCool = 0;
    GoTo(State::Storm);
}

void FeverGameFlameStormClass::Storm() {
    const int ticksLeft = std::max(TimeCount, 0);
    m_fireCool = std::max(m_fireCool - 1, 0);
    // Seconds, then hundredths after the "a": one and a half seconds of ticks print as 01a50. The
    // remainder is multiplied by 100 before the division, since integer division would otherwise
    // give 0.
    m_pictures.timer.Print("%02da%02d", ticksLeft / kTicksPerSecond,
                           ticksLeft % kTicksPerSecond * 100 / kTicksPerSecond);
    // With no time left nothing is fired, and RunOut is tried again each tick until it changes the
    // state. If AddTime comes first, the countdown simply resumes.
    if (ticksLeft == 0) {
        RunOut();
        return;
    }
    --TimeCount;
    // The countdown passes each value one tick at a time, so an exact comparison is enough. A time
    // pick-up can lift it back above a mark, and the warning then sounds again.
    if (ticksLeft == kFirstWarningTicks || ticksLeft == kLastWarningTicks) {
        PlayForMainSeat(sound::HurryUp);
    }
    if (ticksLeft % kTicksPerSecond == 0) {
        PlayForMainSeat(sound::A008);
    }
    // The local player fires by the cooldown: Fire sets it to 10 and it is back at 0 ten ticks
    // later. Other seats fire when a shot has been signalled, and the exchange uses that signal
    // up.
    if (IsMainSeat() ? m_fireCool == 0 : std::exchange(OtherFireFlag, false)) {
        Fire();
    }
}

void FeverGameFlameStormClass::RunOut() {
    // A pick-up that is still on its way may yet add a second.
    if (!ToolStatsCheckIdle(TOOL_FS_TIME)) {
        return;
    }
    m_pictures.info.FadeIn(kFadeInTicks, kDimmedInfo);
    // Without a network no server will end the game, so the flag that AwaitResults waits for is
    // set here.
    if (!NetworkTool::getInstance()) {
        FinishFlag = true;
    }
    PlayForMainSeat(sound::TimeUp);
    GoTo(State::AwaitResults, kTimeUpTicks);
}

void FeverGameFlameStormClass::Fire() {
    m_pictures.storm.Play("Storm_Fire", true).TurnTo(Seat().GetShootAngle());
    FireWeapon(enumWeaponType::Fireball, AlongBarrel(kLaunchDistance), FlightAngle());
    m_fireCool = kFireInterval;
    GameSoundPlay(sound::StormShoot);
}

void FeverGameFlameStormClass::AwaitResults() {
    // Three things must be over before the total is fixed: the player's fireballs, the coins still
    // due and the server's results. SystemScore could otherwise change after it had been
    // multiplied.
    if (!WeaponStatsCheckPlayer(PlayerID, enumWeaponType::Fireball) || AwaitsCoins() || !FinishFlag) {
        return;
    }
    // The embers' picture is reused as the box around the report.
    m_pictures.effect.Play("FS_CntScoreBox").Spin(0, kBoxSpin);
    if (SystemScore > AddedScore) {
        SettleScoreboard();
    }
    GoTo(State::Report, kSettleTicks);
}

void FeverGameFlameStormClass::Report() {
    m_pictures.report = MakeReport(GetOffsetPosi(0, kTextY), kReportPriority, EndType::Loop, 0);
    // The multiplier applies to the whole score, not to single catches: 500 with a multiplier of 3
    // pays 1500.
    m_total = ScoreProduct(SystemScore, m_multiply);
    m_shownTotal = 0;
    if (m_total > 0) {
        GameSoundPlay(sound::ScoreAdd);
    }
    GoTo(State::CountUp);
}

void FeverGameFlameStormClass::CountUp() {
    const auto total = static_cast<float>(m_total);
    // Each step adds 1/270 of the total, so 2700 grows by 10 a step. The last print uses the
    // integer m_total, which keeps float rounding out of the final figure. A total of zero goes
    // straight to the end.
    if (m_shownTotal < total) {
        m_shownTotal += total / kCountUpTicks;
        PrintReport(m_pictures.report, ClampToInt(m_shownTotal));
    } else {
        PrintReport(m_pictures.report, m_total);
        GoTo(State::Pay, kReportTicks);
    }
}

void FeverGameFlameStormClass::PayAndFade() {
    // The names bind by position, so they must follow the order of the members in Pictures, and a
    // new member needs a name here. The titles are left out of the fade because Mount has hidden
    // them.
    auto& [titles, storm, info, effect, timer, multiplyIcon, report] = m_pictures;
    for (Picture* picture : {&storm, &info, &effect, &timer, &multiplyIcon, &report}) {
        picture->FadeOut(kFadeOutTicks);
    }
    m_scoreboard.FadeOut(kFadeOutTicks);
    // The multiplied total is paid here and nowhere else in this class. The state moves on in the
    // same call, so it is credited once.
    Seat().AddCredit(enumCreditFrom::Coins, m_total);
    GoTo(State::Done, kFadeOutTicks);
}

void FeverGameFlameStormClass::PlayForMainSeat(sound::Id id) const {
    if (IsMainSeat()) {
        GameSoundPlay(id);
    }
}

void FeverGameFlameStormClass::Release() {
    m_pictures = {};
    // Must give the same answer as in Begin, or the bet switch would stay locked.
    if (IsMainSeat()) {
        Seat().LockBetSwitch(false);
    }
}

}  // namespace GAME_VARIANT
