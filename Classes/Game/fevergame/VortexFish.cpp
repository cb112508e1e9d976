#include "Classes/Game/fevergame/VortexFish.h"

#include <algorithm>

#include "Classes/Game/scene.h"

namespace GAME_VARIANT {
namespace {

constexpr Look kSuckEffect{FevergameActionGroup, "Vortex_SuckEffect", EffectPriority(128)};
constexpr float kSpinPerTick = 3;
// A float, because 1 / kCloseTicks in whole numbers would be 0 and the whirl would not shrink.
constexpr float kCloseTicks = 36;
constexpr int kFishPriority = EffectPriority(137);
constexpr int kFishScorePriority = EffectPriority(138);

// The whirl, the banner and the report lie around one point of the seat's frame.
constexpr float kAnchorY = -190;
constexpr ActionVector kBannerOffset{100, 45};
constexpr float kWhirlOffsetY = -55;
constexpr float kReportOffsetY = 55;

constexpr float kQuakeStrength = 2.5F;
constexpr int kQuakeFirstStep = 74;

// A fish's curve aims beyond its landing point, by its distance divided by this.
constexpr float kCarrierOvershoot = 8;
constexpr float kFishOvershoot = 10;
constexpr int kScatterSteps = 3;
constexpr float kScatterStep = 0.5F;

constexpr int kFlightTicks = 60;
constexpr int kWhirlTicks = 30;
constexpr int kCaughtTicks = 150;
constexpr int kReportTicks = 30;
constexpr int kDieStayTicks = 40;

float Scatter() {
    return kScatterStep * static_cast<float>(GetRandomNumber(-kScatterSteps, kScatterSteps));
}

void Fly(FishClass& fish, ActionVector target, float overshoot) {
    fish.SetCraftDriven(false);
    // From 400 units away, the carrier's curve aims 400 / 8 = 50 beyond the target and another
    // fish's 400 / 10 = 40.
    fish.StartAutoBezier(target, target + (target - fish.GetPosition()) / overshoot, kFlightTicks);
    fish.SetPriority(kFishPriority);
    fish.SetScorePriority(kFishScorePriority);
}

}  // namespace

void FeverGameVortexFishClass::AssignFish(int player, int fish, int) {
    Reserve(player, __func__);
    if (m_fishCount == kMaxFish) {
        REPORT_FAULT("[Error]");
        return;
    }
    m_fish[m_fishCount++] = fish;
}

void FeverGameVortexFishClass::ResetPreAssignData(int player) {
    if (m_fishCount == 0) {
        REPORT_FAULT("[Error]FeverGameVortexFishClass::ResetPreAssignData() -> Data size: %d", m_fishCount);
    }
    if (Unreserve(player, "FeverGameVortexFishClass", "Origin Player")) {
        // Kept when Unreserve refuses, because a running game still works from the list.
        m_fishCount = 0;
    }
}

void FeverGameVortexFishClass::AddScore(int, int) {
    REPORT_FAULT("[Error]");
}

void FeverGameVortexFishClass::ToFisnish(int) {
    REPORT_FAULT("[Error]");
}

void FeverGameVortexFishClass::OtherFire(int) {
    REPORT_FAULT("[Error]");
}

// Visits the listed fish that still belong to the game. Holds knows just the claimed and held
// ones, so those already caught for this seat are let in as well; negative entries fail both
// tests.
template <typename Visit>
void FeverGameVortexFishClass::ForEachFish(Visit visit) {
    for (const int id : List()) {
        if (Holds(id) || (id >= 0 && Fish[id].state == FishState::Caught && Fish[id].seat == PlayerID)) {
            visit(Fish[id]);
        }
    }
}

void FeverGameVortexFishClass::Begin(const FeverGameEntry& entry) {
    m_odds = entry.odds;
    OpenBanner(TOOL_TITLE_VORTEX, GetOffsetPosi(0, kAnchorY, kBannerOffset.x, kBannerOffset.y));
    const ActionVector centre = GetOffsetPosi(0, kAnchorY, 0, kWhirlOffsetY);
    m_suckEffect = Picture(kSuckEffect, centre);
    m_suckEffect.Spin(0, kSpinPerTick);
    SceneEarthquake(kQuakeStrength, kQuakeFirstStep);

    FindListedFish();
    // The carrier takes over the last entry after the lookup, which would otherwise read its pool
    // index as a server id. The loop below handles the entries before it.
    List().back() = FishID;
    Fly(Fish[FishID], centre, kCarrierOvershoot);
    Fish[FishID].SetGameType(m_type);
    for (int& id : List().first(m_fishCount - 1)) {
        // A stand-in, for a fish that has gone or is listed twice, keeps the number on screen equal to the server's.
        if (id == kNoFish || Fish[id].state != FishState::Swimming) {
            id = FishActiveOne(Fish[FishID].type);
        }
        if (id >= 0) {
            Fish[id].Holded(PlayerID, m_type, Bet, m_odds, false);
            Fly(Fish[id], centre + ActionVector{Scatter(), Scatter()}, kFishOvershoot);
        }
    }
    GameSoundPlay(sound::VortexMain);
    GoTo(State::Whirl, kFlightTicks);
}

// Rewrites the list from server ids to pool indices in place, so it may run only once per game. A
// fish of another kind than the carrier's is reported but stays in the list.
void FeverGameVortexFishClass::FindListedFish() {
    for (int& id : List()) {
        // Stand-ins have a negative server id, by which no list may reach them.
        id = id < 0 ? kNoFish : FishGetFishIDFromServerID(id);
        if (id != kNoFish && Fish[id].kind != Fish[FishID].kind) {
            UtilsAssert(__FILE__, "Active", __LINE__, "[Error]");
        }
    }
}

void FeverGameVortexFishClass::Step() {
    switch (CurrentState<State>()) {
        case State::Whirl:
            return Whirl();
        case State::Catch:
            return Catch();
        case State::Report:
            return Report();
        case State::Close:
            return Close();
        case State::Pay:
            return PayWhenBannerCloses(Win(), State::Done);
        case State::Done:
            return End();
    }
}

void FeverGameVortexFishClass::Whirl() {
    ForEachFish([](FishClass& fish) {
        fish.CraftResetPosi();
        fish.SetCraftDriven(true);
    });
    GoTo(State::Catch, kWhirlTicks);
}

void FeverGameVortexFishClass::Catch() {
    ForEachFish([](FishClass& fish) {
        fish.HoldToGet(fish.id);
        fish.SetCraftDriven(true);
        fish.PauseDieStayTime();
    });
    GoTo(State::Report, kCaughtTicks);
}

void FeverGameVortexFishClass::Report() {
    // With a bet of 10, odds of 20 and 5 entries this shows 10 * 20 * 5 = 1000, the same sum that
    // is paid later.
    ReportOnBanner(GetOffsetPosi(0, kAnchorY, 0, kReportOffsetY), Win());
    // Their coins are only for show: the game pays for all of them at its end.
    ForEachFish([](FishClass& fish) {
        fish.SetReportSystem(false);
        fish.SetDropIconRandTime(false);
        fish.ReplayDieStayTime(kDieStayTicks);
    });
    GoTo(State::Close, kReportTicks);
}

void FeverGameVortexFishClass::Close() {
    // The entries are blanked and not removed, since Win still needs their number. Release then
    // passes over the fish, which it ends just when the game is cut short before this step.
    std::ranges::fill(List(), kNoFish);
    m_suckEffect.Resize(SizeKind::Shrink, 1, 0, 1 / kCloseTicks);
    GoTo(State::Pay);
}

void FeverGameVortexFishClass::Release() {
    ForEachFish([](FishClass& fish) { fish.End(); });
    m_fishCount = 0;
    m_suckEffect.Free();
}

}  // namespace GAME_VARIANT
