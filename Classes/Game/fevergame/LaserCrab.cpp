/*
 * Adds a single laser shot to the shared crab-gun script. The base class brings the gun in and
 * mounts it; this class adds a range picture and a charge picture that turn with the gun, then
 * takes over from the trigger on. StepShot leads from the trigger through the shot, FinishFlag and
 * the coins to the report, and pays once the banner has closed.
 */
#include "Classes/Game/fevergame/LaserCrab.h"

#include "Classes/Network/NetworkSystem_Skill.h"

namespace GAME_VARIANT {
namespace {

constexpr CrabGunStyle kStyle{
    .type = FeverGameType::LaserCrab,
    .popOutAction = "Laser_Popout",
    .mountedAction = "Laser_Idle",
    .landingY = -40,
    .approachSound = sound::Cannon,
    .banner = TOOL_TITLE_LASER,
    .mountTicks = 40,
};
constexpr Look kRange{FevergameActionGroup, "Laser_Range", 28};
constexpr Look kCharge{FevergameActionGroup, "Laser_Effect", SeatPriority(208)};
constexpr float kBoardY = -10;
constexpr int kTriggerTicks = 14;

}  // namespace

FeverGameLaserCrabClass::FeverGameLaserCrabClass() : CrabGunGame(kStyle) {}

void FeverGameLaserCrabClass::Begin(const FeverGameEntry& entry) {
    CrabGunGame::Begin(entry);
    ResetVariable(ScoreProduct(Bet, entry.odds));
    BoardPosi = GetOffsetPosi(0, kBoardY);
    GameSoundPlay(sound::ShellInfo);
}

void FeverGameLaserCrabClass::Mount() {
    CrabGunGame::Mount();
    m_rangeAction = Picture(kRange, GetOffsetPosi(0, 0));
    m_rangeAction.ColourForSeat(PlayerID).TurnTo(SeatAngle());
    // Created hidden with the gun already at the seat's angle; Arm shows it.
    m_effectAction = Picture(kCharge, GetOffsetPosi(0, 0));
    m_effectAction.TurnTo(SeatAngle()).Hide();
}

void FeverGameLaserCrabClass::Arm() {
    m_effectAction.Show();
    // The loop's handle stays in SoundID until Trigger stops it.
    SoundID = GameSoundPlay(sound::DrillReady, true);
    CrabGunGame::Arm();
}

void FeverGameLaserCrabClass::TurnGun(float degrees) {
    for (Picture* part : {&m_crabAction, &m_rangeAction, &m_effectAction}) {
        part->TurnTo(degrees);
    }
}

void FeverGameLaserCrabClass::SendShot(const NetworkSystem_Skill& skills, ActionVector muzzle) const {
    skills.SendElectricShoot(muzzle.x, muzzle.y);
}

void FeverGameLaserCrabClass::StepShot(State state) {
    switch (state) {
        case State::Trigger:
            return Trigger();
        case State::Fire:
            // Muzzle and angle are read at the moment of firing, not at the trigger.
            FireWeapon(enumWeaponType::Laser, Muzzle(), Seat().GetShootAngle());
            return GoTo(State::AwaitFinish);
        case State::AwaitFinish:
            return GoToIf(FinishFlag, State::AwaitCoins);
        case State::AwaitCoins:
            return GoToIf(!AwaitsCoins(), State::Report);
        case State::Report:
            ReportAndReturnGun(SystemScore);
            return GoTo(State::Pay);
        default:
            // Pay lands here, and so would any state without a case above, so a new state needs
            // its own case.
            return PayWhenBannerCloses(SystemScore, State::Done);
    }
}

void FeverGameLaserCrabClass::Trigger() {
    GameSoundStopLoop(SoundID);
    GameSoundPlay(sound::CannonShoot);
    m_crabAction.Play("Laser_Fire");
    m_rangeAction.Hide();
    m_effectAction.Hide();
    // The beam follows the firing action by 14 ticks.
    GoTo(State::Fire, kTriggerTicks);
}

void FeverGameLaserCrabClass::Release() {
    // Free does nothing on an empty picture, so this also works if Mount never ran.
    CrabGunGame::Release();
    m_rangeAction.Free();
    m_effectAction.Free();
}

}  // namespace GAME_VARIANT
