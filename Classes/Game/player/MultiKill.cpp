/*
 * Holds a caught fish back for a wait, flies it to a reward display of its seat, lets its score
 * count up there and only then settles the payout. The pool hands a fish to an idle gathering,
 * which takes a slot from the seat and steps through Gathering, Counting and Closing as Process is
 * called tick by tick. A gathering in use must end through Reset, since Init wipes the slot number
 * without giving the slot back.
 */
#include "Classes/Game/player/MultiKill.h"

#include <algorithm>

#include "Classes/Game/Pictures.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"

namespace GAME_VARIANT {
namespace {

constexpr int kWaitTicks = 120;
constexpr int kMoveTicks = 30;
constexpr int kPayoutTicks = 30;
constexpr int kClosingTicks = 60;
constexpr int kFlyingFishPriority = variant::kGatheredFishPriority + 2;

ActionVector PointOf(const MultiKillClass::Move& move) {
    return picture::EaseOut(move.from, move.to, static_cast<float>(move.tick) / kMoveTicks);
}

void Show(FishClass& fish, ActionVector at, int priority) {
    fish.SetPosition(at.x, at.y);
    fish.SetPriority(priority);
}

}  // namespace

void MultiKillClass::Init(int seat) {
    *this = {};
    playerID = seat;
}

// An idle gathering has slot -1, which ReleaseInd ignores, so the whole pool can be reset at any
// time.
void MultiKillClass::Reset() {
    Player[playerID]->RewardPosiRelease(slot);
    Init(playerID);
}

bool MultiKillClass::AssignFish(int fish, int /*bet*/, int hasBonus) {
    if (!CheckIdle()) {
        return false;
    }
    if (hasBonus != 0) {
        REPORT_FAULT("[Error] First fish of multi-kill have bonus");
    }
    state = State::Gathering;
    slot = Player[playerID]->RewardPosiIndGet();
    Player[playerID]->RewardPosiGet(slot, &showX, &showY);
    // Both timers start together: the fish takes off when fishTimer ends at tick 120, and
    // countDown ends at tick 150, one tick after the landing.
    countDown = kWaitTicks + kMoveTicks;
    fishNum = 1;
    fishID = fish;
    fishTimer = kWaitTicks;
    return true;
}

void MultiKillClass::Process(float /*dt*/) {
    if (CheckIdle()) {
        return;
    }
    ++frame;
    --countDown;
    FollowSlot();
    // Closing comes before the look at the fish, so a fish that leaves its Caught state after the
    // payout does not cut the 60 ticks short.
    if (state == State::Closing) {
        if (frame == kClosingTicks) {
            Reset();
        }
        return;
    }
    FishClass& fish = Fish[fishID];
    // Something has ended the fish early, so its count-up would never finish.
    if (fish.state != FishState::Caught || fish.seat != playerID) {
        Reset();
        return;
    }
    Glide();
    if (arrivedNum > 0) {
        Show(fish, {showX, showY}, variant::kGatheredFishPriority);
    }
    if (state == State::Counting) {
        Count();
    } else {
        Gather();
    }
}

void MultiKillClass::FollowSlot() {
    if (Player[playerID]->RewardPosiUpdate(&slot, &nextX, &nextY)) {
        // The new move starts at tick 0 from the point now shown, so a second step during a glide
        // causes no jump.
        showMove = {.from = {showX, showY}, .to = {nextX, nextY}, .active = true};
    }
}

void MultiKillClass::Glide() {
    if (!showMove.active) {
        return;
    }
    showMove.active = ++showMove.tick < kMoveTicks;
    const ActionVector point = PointOf(showMove);
    showX = point.x;
    showY = point.y;
}

void MultiKillClass::Gather() {
    FishClass& fish = Fish[fishID];
    if (--fishTimer == 0) {
        fishMove = {.from = fish.GetPosition(), .active = true};
        fish.SetCraftDriven(false);
        fish.ScaleDown(kMoveTicks);
    }
    if (fishMove.active) {
        Fly();
    }
    if (countDown == 0) {
        ++arrivedNum;
        fish.CntScoreStart();
        state = State::Counting;
    }
}

// The flight follows a display that is itself gliding.
void MultiKillClass::Fly() {
    fishMove.to = {showX, showY};
    const ActionVector point = PointOf(fishMove);
    // The point is taken before the tick rises, so the thirtieth call would stop at 29/30 of the
    // way; it shows the target itself instead.
    fishMove.active = ++fishMove.tick < kMoveTicks;
    Show(Fish[fishID], fishMove.active ? point : fishMove.to, kFlyingFishPriority);
}

void MultiKillClass::Count() {
    FishClass& fish = Fish[fishID];
    if (!fish.GetCntScoreFinish()) {
        return;
    }
    fish.ReplayDieStayTime(kPayoutTicks);
    fish.SetSystemScore(fish.GetScore());
    state = State::Closing;
    // Closing measures its 60 ticks from here; until now frame has counted from the assignment.
    frame = 0;
}

void MultiKillControlClass::Init(int seat) {
    for (MultiKillClass& gathering : gatherings) {
        gathering.Init(seat);
    }
    current = 0;
}

void MultiKillControlClass::Process(float dt) {
    for (MultiKillClass& gathering : gatherings) {
        gathering.Process(dt);
    }
}

void MultiKillControlClass::AssignFish(int fish, int bet, int hasBonus) {
    // A busy gathering refuses before it changes anything, so the same fish can then be offered to
    // another.
    if (gatherings[current].AssignFish(fish, bet, hasBonus)) {
        return;
    }
    const auto idle = std::ranges::find_if(gatherings, &MultiKillClass::CheckIdle);
    if (idle == gatherings.end()) {
        REPORT_FAULT("[ERROR] MultiKillControlClass::AssignFish -> MultiKill pool is out of use");
        Fish[fish].CntScoreStart();
        return;
    }
    current = static_cast<int>(idle - gatherings.begin());
    idle->AssignFish(fish, bet, hasBonus);
}

void MultiKillControlClass::Reset() {
    std::ranges::for_each(gatherings, &MultiKillClass::Reset);
}

bool MultiKillControlClass::CheckIdle() const {
    return std::ranges::all_of(gatherings, &MultiKillClass::CheckIdle);
}

}  // namespace GAME_VARIANT
