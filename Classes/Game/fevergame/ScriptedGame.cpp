/*
 * Runs the frame that bonus games share. A seat may be reserved beforehand; Active then records
 * the entry and calls the game's Begin, Process drives the game's Step outside its waits, and End
 * gives back what was taken. m_state links them: 0 is idle, and a game leaves it through GoTo. The
 * helpers for the gun, the banner and the scoreboard work for the seat in PlayerID.
 */
#include "Classes/Game/fevergame/ScriptedGame.h"

#include <utility>

namespace GAME_VARIANT {
namespace {

constexpr int kBannerMoveTicks = 90;
constexpr float kScoreboardDrop = 100;

}  // namespace

// A second start while the game runs is ignored. Begin comes last, because it builds on the owner,
// the bet and the carrier set here.
void ScriptedGame::Active(const FeverGameEntry& entry) {
    if (!CheckIdle()) {
        return;
    }
    PlayerID = entry.seat;
    PlayerAngle = static_cast<int>(Seat().angle);
    FishID = entry.fish;
    Bet = entry.bet;
    TimeCount = 0;
    ResetVariable(0);
    Seat().FeverGameOnOff(m_type, true);
    Begin(entry);
}

// True once the game is idle. That is asked again after Tick, since the step may have called End.
bool ScriptedGame::Process(float) {
    if (!CheckIdle()) {
        m_scoreboard.CountUp(AddedScore);
        Tick();
    }
    return !CheckIdle();
}

void ScriptedGame::Tick() {
    // A wait of 2 sits out two ticks and steps on the third.
    if (WaitTime > 0) {
        --WaitTime;
    } else {
        Step();
    }
}

// Release and ReturnGun still need PlayerID to find the seat and its fish, so the owner is dropped
// after them. A second call finds the game idle and does nothing.
void ScriptedGame::End() {
    if (CheckIdle()) {
        return;
    }
    Release();
    m_scoreboard = {};
    GameSoundStopLoop(SoundID);
    ReturnGun();
    Seat().FeverGameOnOff(m_type, false);
    PlayerID = kNoOwner;
    m_state = 0;
}

void ScriptedGame::AddScore(int player, int score) {
    FeverGameBaseClass::AddScore(player, score);
    if (score > 0) {
        m_scoreboard.Chase(AddedScore);
    }
}

void ScriptedGame::Reserve(int player, const char* operation) {
    // A claim by another seat is reported, yet the newcomer takes the instance.
    if (PlayerID != kNoOwner && PlayerID != player) {
        UtilsAssert(__FILE__, operation, __LINE__, "[Error]");
    }
    PlayerID = player;
}

bool ScriptedGame::Unreserve(int player, const char* className, const char* ownerLabel) {
    constexpr char kOperation[] = "ResetPreAssignData";
    if (!CheckIdle()) {
        UtilsAssert(__FILE__, kOperation, __LINE__, "[Error]%s::ResetPreAssignData() -> State: %d", className, m_state);
        return false;
    }
    // A mismatch is only reported: the claim is dropped all the same.
    if (player != PlayerID) {
        UtilsAssert(__FILE__, kOperation, __LINE__, "[Error]%s::ResetPreAssignData() -> %s: %d", className, ownerLabel,
                    PlayerID);
    }
    PlayerID = kNoOwner;
    return true;
}

void ScriptedGame::TakeGun() {
    Seat().SwitchGun(enumPlayerGun::None, true);
    Seat().LockFireFG(true);
    m_holdsGun = true;
}

void ScriptedGame::ReturnGun() {
    // The flag is cleared as it is read, so a game may give the gun back early and End will not do
    // it twice.
    if (std::exchange(m_holdsGun, false)) {
        Seat().LockFireFG(false);
        Seat().SetGunVisible(true);
        Seat().SwitchGunBack();
    }
}

float ScriptedGame::AimGun(int player, float x, float y) {
    if (player != PlayerID) {
        UtilsAssert(__FILE__, "SetPipeAngle", __LINE__, "[Error]");
    }
    Seat().SetPipeAngleByPosi(ClampToInt(x), ClampToInt(y));
    return Seat().GetShootAngle();
}

ActionVector ScriptedGame::AlongBarrel(float distance) const {
    return Seat().OffsetPoint(0, -distance, Seat().GetPipeAngle());
}

int ScriptedGame::FireWeapon(enumWeaponType kind, ActionVector from, float angle, int extra) const {
    return WeaponFire(PlayerID, IsMainSeat(), kind, from, angle, Bet, kNoFish, -1, extra);
}

bool ScriptedGame::Holds(int fish) const {
    // The sign is tested first, because a negative number must not index the pool.
    return fish >= 0 && Fish[fish].seat == PlayerID &&
           (Fish[fish].state == FishState::Claimed || Fish[fish].state == FishState::Held);
}

void ScriptedGame::EndCarrier() const {
    if (Holds(FishID)) {
        Fish[FishID].HoldToEnd(FishID);
    }
}

void ScriptedGame::OpenBanner(enumToolType kind, ActionVector at) {
    m_bannerKind = kind;
    TitleToolID = ToolActive_Title(PlayerID, Bet, kind, at);
}

void ScriptedGame::MoveBanner(ActionVector to) const {
    ToolMove_Title(TitleToolID, PlayerID, m_bannerKind, to, kBannerMoveTicks);
}

void ScriptedGame::ReportOnBanner(ActionVector at, int score) {
    BoardPosi = at;
    ToolContinue_Title(TitleToolID, PlayerID, m_bannerKind, at, score);
}

bool ScriptedGame::HasBannerClosed() const {
    return ToolCheckFinish_Title(TitleToolID, PlayerID, m_bannerKind);
}

void ScriptedGame::BuildScoreboard(const Look& board, int overlayPriority, int numberPriority, ActionVector at) {
    BoardPosi = at;
    m_scoreboard = Scoreboard(board, overlayPriority, numberPriority, at);
}

ActionVector ScriptedGame::BesideTitle(float titleY, float distance) const {
    return GetOffsetPosi(0, titleY, distance, IsOnLocalSide() ? kScoreboardDrop : -kScoreboardDrop);
}

void ScriptedGame::SettleScoreboard() {
    // The server's total replaces the running sum, whether that was higher or lower.
    AddedScore = SystemScore;
    m_scoreboard.Chase(AddedScore);
}

}  // namespace GAME_VARIANT
