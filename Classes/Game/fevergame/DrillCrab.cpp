/*
 * Fires the mounted drill and sees its catch through to payment. Fire launches the weapon with the
 * seconds kept by Begin, AwaitFinish holds until the last result is in, and AwaitCoins until the
 * coins of the counted fish have landed. Report then shows the sum and gives the gun back, and
 * once the banner has closed the shower pays and the game is done.
 */
#include "Classes/Game/fevergame/DrillCrab.h"

#include "Classes/Network/NetworkSystem_Skill.h"

namespace GAME_VARIANT {
namespace {

constexpr CrabGunStyle kStyle{
    .type = FeverGameType::DrillCrab,
    .popOutAction = "Drill_Popout",
    .mountedAction = "Drill_Idle",
    .landingY = -30,
    .approachSound = sound::DrillAddGun,
    .banner = TOOL_TITLE_DRILL,
    .mountTicks = 0,
};
constexpr Look kBoard{PlayerGeneralActionGroup, "Scoreboard_Drill", EffectPriority(139)};
constexpr int kNumberPriority = EffectPriority(141);
constexpr float kBoardDistance = 120;
constexpr float kLaunchDistance = 90;

constexpr int kBoardFadeInTicks = 30;
constexpr int kBoardFadeOutTicks = 10;
constexpr int kFinishTicks = 60;
constexpr int kSettleTicks = 30;
constexpr int kReportTicks = 60;
constexpr int kShowerTicks = 120;

}  // namespace

FeverGameDrillCrabClass::FeverGameDrillCrabClass() : CrabGunGame(kStyle) {}

void FeverGameDrillCrabClass::AssignFish(int player, int fish, int score) {
    CrabGunGame::AssignFish(player, fish, score);
    if (score > 0) {
        GameSoundPlay(sound::DrillHit2);
    }
}

void FeverGameDrillCrabClass::Begin(const FeverGameEntry& entry) {
    CrabGunGame::Begin(entry);
    m_drillTime = entry.extra;
    BuildScoreboard(kBoard, kBoard.priority, kNumberPriority, BesideTitle(kBannerY, kBoardDistance));
}

void FeverGameDrillCrabClass::Mount() {
    CrabGunGame::Mount();
    m_scoreboard.FadeIn(kBoardFadeInTicks);
}

void FeverGameDrillCrabClass::Arm() {
    GameSoundPlay(sound::DrillReady);
    CrabGunGame::Arm();
}

void FeverGameDrillCrabClass::SendShot(const NetworkSystem_Skill& skills, ActionVector muzzle) const {
    skills.SendDrillShoot(muzzle.x, muzzle.y);
}

void FeverGameDrillCrabClass::StepShot(State state) {
    switch (state) {
        case State::Trigger:
            return Fire();
        case State::AwaitFinish:
            return GoToIf(FinishFlag, State::AwaitCoins, kFinishTicks);
        case State::AwaitCoins:
            return AwaitCoins();
        case State::Report:
            return Report();
        // Pay is the state served here, as no step of this game goes to State::Fire.
        default:
            return ShowerWhenBannerCloses();
    }
}

void FeverGameDrillCrabClass::Fire() {
    GameSoundPlay(sound::DrillShoot);
    FireWeapon(enumWeaponType::Drill, AlongBarrel(kLaunchDistance), FlightAngle(), m_drillTime);
    // Only the crab goes now; the seat gets its gun back in Report, once the coins are in.
    m_crabAction.Hide();
    GoTo(State::AwaitFinish);
}

void FeverGameDrillCrabClass::AwaitCoins() {
    // With 5 fish counted and 4 landed it waits; with no fish at all, 0 is not below 0 and it goes
    // straight on.
    if (!AwaitsCoins()) {
        SettleScoreboard();
        GoTo(State::Report, kSettleTicks);
    }
}

void FeverGameDrillCrabClass::Report() {
    ReportAndReturnGun(AddedScore);
    m_scoreboard.Print(AddedScore);
    GoTo(State::Pay, kReportTicks);
}

void FeverGameDrillCrabClass::ShowerWhenBannerCloses() {
    if (HasBannerClosed()) {
        m_scoreboard.FadeOut(kBoardFadeOutTicks);
        // Pays SystemScore, which is kept apart from the AddedScore that the board shows.
        ToolActive_DropMassiveCoin(PlayerID, BoardPosi, Bet, SystemScore, enumFishKind::DrillCrab,
                                   enumFishSubtype::None, true);
        // Leaving Pay keeps the shower from dropping again on the next tick.
        GoTo(State::Done, kShowerTicks);
    }
}

}  // namespace GAME_VARIANT
