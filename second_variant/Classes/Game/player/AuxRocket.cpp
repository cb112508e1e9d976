/*
 * Plays a win of auxiliary rockets from the launch to the credit. AuxRocketActive() hands the win
 * to an idle strike of the player's pool, whose Process() launches, fires at one target after
 * another, waits for the hits, shows the total and pays it. Hits come back through
 * AuxRocketAddScore() to a strike that still awaits that fish. The total is summed from the given
 * multiples as the shots go out; the hits only decide when the report may appear.
 */
#include "Classes/Game/player/AuxRocket.h"

#include <algorithm>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/Game/player/SeatLooks.h"
#include "Classes/Game/weapon.h"

namespace GAME_VARIANT {
namespace {

constexpr int kLauncherPriority = 149;
constexpr int kLaunchEffectPriority = 151;
constexpr int kReportPriority = 164;
constexpr int kReportGlyphSpacing = 30;
constexpr float kReportDistance = 80;

constexpr int kLaunchTicks = 50;
constexpr int kShotTicks = 10;
constexpr int kReportTicks = 180;
constexpr int kFadeTicks = 30;

bool Swims(int fish) {
    // The range is checked first, so that a number outside the pool never indexes Fish.
    return fish >= 0 && fish < kFishPoolSize && Fish[fish].state == FishState::Swimming;
}

// A target waits for its rocket, and would never leave by itself when none comes.
void Dismiss(int fish) {
    if (Swims(fish)) {
        Fish[fish].End();
    }
}

bool Targets(const AuxRocketClass& strike, int fish) {
    // End() leaves targetList as it was, so an idle strike still lists the fish of its last win
    // and has to be ruled out by its state.
    return strike.state != AuxRocketClass::State::Idle && std::ranges::count(strike.targetList, fish) > 0;
}

}  // namespace

void PlayerClass::BuildAuxRockets() {
    const ActionVector launcher = AuthoredPoint(*this, "AuxRocket");
    hAuxRocket = picture::Start(launcher, {PlayerFortActionGroup, "AuxRocket", kLauncherPriority, 1, angle});
    for (AuxRocketClass& strike : auxRocket) {
        strike.playerID = playerID;
        strike.launchX = launcher.x;
        strike.launchY = launcher.y;
    }
}

void PlayerClass::AuxRocketActive(const std::vector<int>& targets, const std::vector<int>& multiples, int strikeBet) {
    const auto idle = std::ranges::find(auxRocket, AuxRocketClass::State::Idle, &AuxRocketClass::state);
    if (idle != auxRocket.end()) {
        idle->Active(targets, multiples, strikeBet);
        return;
    }
    // With no strike idle, the win is credited at once and without a show: a bet of 10 with the
    // multiples 3 and 5 adds 30 and then 50. The product is formed in 64 bits, so that it is
    // clamped and does not overflow.
    REPORT_FAULT("[Error]player::PlayerClass::AuxRocketActive() -> AuxRocket pool out of use");
    for (std::size_t i = 0; i < std::min(targets.size(), multiples.size()); ++i) {
        AddCredit(enumCreditFrom::Skill, ClampCredit(std::int64_t{strikeBet} * multiples[i]));
        // A fish that a busy strike also lists is left to that strike.
        if (std::ranges::none_of(auxRocket,
                                 [&](const AuxRocketClass& strike) { return Targets(strike, targets[i]); })) {
            Dismiss(targets[i]);
        }
    }
}

void PlayerClass::AuxRocketAddScore(int fish, int /*score*/) {
    // The search stops at the first strike that accepts the fish, so one hit is counted once even
    // when two strikes await the same fish.
    if (std::ranges::none_of(auxRocket, [fish](AuxRocketClass& strike) { return strike.AddScore(fish); })) {
        REPORT_FAULT("[Error]player::PlayerClass::AuxRocketAddScore() -> can't find target AuxRocket");
    }
}

void AuxRocketClass::Active(const std::vector<int>& targets, const std::vector<int>& multiples, int strikeBet) {
    targetList = targets;
    // A copy of its own, since hits take fish out of it while targetList must keep its order for
    // shotIndex.
    m_awaitedFish = targets;
    multipleList = multiples;
    // Makes one multiple per target: three targets with the multiples 5 and 2 get 5, 2 and 0.
    // FireAt() counts a target with 0 as paid, so the strike can still finish.
    multipleList.resize(targets.size());
    bet = strikeBet;
    targetNum = static_cast<int>(targets.size());
    shotIndex = 0;
    hitNum = 0;
    total = 0;
    hReport = kNoAction;
    Enter(State::Launch, 0);
}

bool AuxRocketClass::AddScore(int fish) {
    const auto awaited = std::ranges::find(m_awaitedFish, fish);
    if (awaited == m_awaitedFish.end()) {
        return false;
    }
    // Takes out one occurrence only, so a fish that is listed twice needs two hits.
    m_awaitedFish.erase(awaited);
    ++hitNum;
    return true;
}

void AuxRocketClass::End() {
    // Only targets that have not been fired at are sent away here. After a full run shotIndex
    // equals targetNum and the loop does nothing.
    for (; shotIndex < targetNum; ++shotIndex) {
        Dismiss(targetList[shotIndex]);
    }
    picture::Free(hReport);
    m_awaitedFish.clear();
    Enter(State::Idle, 0);
}

void AuxRocketClass::Enter(State next, int waitTicks) {
    state = next;
    timer = waitTicks;
}

void AuxRocketClass::Process() {
    // A wait of n uses up n calls and the state acts on the one after: with kShotTicks at 10, a
    // shot goes out on every 11th call.
    if (timer > 0) {
        --timer;
        return;
    }
    switch (state) {
        case State::Idle:
            return;
        case State::Launch:
            return Launch();
        case State::Firing:
            return FireNext();
        case State::Waiting:
            return ShowReport();
        case State::Report:
            return FadeReport();
        case State::Fading:
            return Pay();
    }
}

void AuxRocketClass::Launch() {
    picture::PlayOnce({launchX, launchY}, {WeaponActionGroup, "AuxRocket_LaunEff", kLaunchEffectPriority});
    Enter(State::Firing, kLaunchTicks);
}

void AuxRocketClass::FireNext() {
    // With no targets at all, this leads straight to a report of 0, since hitNum and targetNum are
    // then both 0.
    if (shotIndex == targetNum) {
        Enter(State::Waiting, 0);
        return;
    }
    const int multiple = multipleList[shotIndex];
    FireAt(targetList[shotIndex], multiple);
    // Clamped after each shot, with the sum in 64 bits: a bet of 100 with the multiples 5 and 20
    // gives 500 and then 2500.
    total = ClampCredit(total + std::int64_t{bet} * multiple);
    ++shotIndex;
    timer = kShotTicks;
}

// The win is the server's whatever has become of the fish, so a target that can give no coins counts as paid.
void AuxRocketClass::FireAt(int fish, int multiple) {
    if (!Swims(fish) || bet <= 0 || multiple <= 0) {
        Dismiss(fish);
        // Reported like a real hit; otherwise hitNum would stay below targetNum and the strike
        // would never leave Waiting.
        Player[playerID]->AuxRocketAddScore(fish, multiple);
        return;
    }
    FishClass& target = Fish[fish];
    target.FGHolded(playerID, FeverGameType::AuxRocket);
    if (WeaponFire(playerID, false, enumWeaponType::AuxRocket, {launchX, launchY}, 0, bet, fish,
                   static_cast<int>(target.kind), multiple) < 0) {
        // A negative answer means that no rocket is on its way to bring the hit, so the held fish
        // is passed on as caught right here.
        target.FGHoldedToGetted(fish, playerID, FeverGameType::AuxRocket, bet, multiple, false);
    }
}

void AuxRocketClass::ShowReport() {
    // The timer stays at 0 in this state, so the count is compared on each call until the last hit
    // is in.
    if (hitNum != targetNum) {
        return;
    }
    hReport = picture::StartText(Player[playerID]->OffsetPoint(0, -kReportDistance),
                                 {PlayerGeneralActionGroup, "ARReport", kReportPriority, 1, UprightAngle()},
                                 kReportGlyphSpacing);
    ktaction_vPrintf(hReport, "a%d", total);
    Enter(State::Report, kReportTicks);
}

void AuxRocketClass::FadeReport() {
    ktaction_vAlphaFade(hReport, FadeMode::Out, kFadeTicks, picture::kOpaque, 0, false);
    Enter(State::Fading, kFadeTicks);
}

void AuxRocketClass::Pay() {
    // End() frees the report and makes the strike idle but leaves `total`, which is reset only by
    // the next Active().
    End();
    Player[playerID]->AddCredit(enumCreditFrom::Skill, total);
}

}  // namespace GAME_VARIANT
