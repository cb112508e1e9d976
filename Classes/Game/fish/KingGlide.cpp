// A caught king's picture glides to a reward slot of its seat, and on to nearer ones as they come free.

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "Classes/Game/fish/Drawing.h"
#include "Classes/Game/fish/Geometry.h"
#include "Classes/Game/fish/King.h"
#include "Classes/Game/player.h"

namespace GAME_VARIANT {
namespace {

// A shift to a nearer slot takes this long, however far it goes; the length of the first glide is
// an argument of BeginGlide.
constexpr int kShiftTicks = 30;

// An empty entry is a free record. A king keeps the index of its record in moveInfoIndex, with -1
// for none, and holds it until ReleaseReward.
std::array<std::optional<KingFishMoveInfo>, 5> g_glides;

void PlacePicture(FishClass& fish, ActionVector point) {
    fish.SetPosition(point.x + fish.scoreHalfW, point.y + fish.scoreHalfH);
}

void PlaceTitle(const FishClass& fish, ActionVector point) {
    if (fish.effectHandle != kNoAction) {
        ktaction_vSetXY(fish.effectHandle, point.x, point.y + fish.anchorY);
    }
}

// The count goes up before the picture is placed, so the first call already moves it. With a total
// of 30, the 30th call eases at 30/30 and clears active. The total is a divisor and must not be
// zero.
ActionVector Advance(KingFishMoveInfo& glide) {
    glide.active = ++glide.count < glide.total;
    return picture::EaseOut(glide.start, glide.target,
                            static_cast<float>(glide.count) / static_cast<float>(glide.total));
}

void MoveToNearerSlot(FishClass& fish, ActionVector target) {
    if (fish.moveInfoIndex < 0) {
        PlacePicture(fish, target);
        PlaceTitle(fish, target);
        return;
    }
    // Overwrites the record in place, so a shift may cut short a glide that is still running.
    g_glides[fish.moveInfoIndex] = {geometry::Flat(fish.body.position), target, 0, kShiftTicks, true};
    // Only shifts set this flag, so the title stays put during the first glide.
    fish.rewardMoving = true;
}

}  // namespace

// Fills the entry before giving its index, or the next call would hand out the same one. Gives -1
// when all five are taken.
int KingFishMoveInfoPoolUse() {
    const auto free = std::ranges::find_if(g_glides, [](const auto& glide) { return !glide; });
    if (free == g_glides.end()) {
        return -1;
    }
    *free = KingFishMoveInfo{};
    return static_cast<int>(free - g_glides.begin());
}

void KingFishMoveInfoPoolFree(int index) {
    g_glides.at(index).reset();
}

void KingFishMoveInfoPoolReset() {
    g_glides.fill(std::nullopt);
}

// Takes the slot first, since its position and the gap setting both depend on it. The target is
// returned even when the picture has already jumped there.
ActionVector king::BeginGlide(FishClass& fish, ActionVector from, int ticks) {
    PlayerClass& player = *Player[fish.seat];
    ActionVector target;
    fish.rewardSlot = player.RewardPosiIndGet();
    player.RewardPosiGet(fish.rewardSlot, &target.x, &target.y);
    player.RewardSetBigGap(fish.rewardSlot);
    fish.rewardMoving = false;

    // A king that finds every record in use jumps where the others glide.
    fish.moveInfoIndex = KingFishMoveInfoPoolUse();
    if (fish.moveInfoIndex < 0) {
        PlacePicture(fish, target);
    } else {
        g_glides[fish.moveInfoIndex] = {from, target, 0, ticks, true};
    }
    return target;
}

void king::Glide(FishClass& fish) {
    if (fish.rewardSlot < 0) {
        return;
    }
    // The call gets the address of rewardSlot, so it can change the slot that ReleaseReward later
    // gives back.
    if (ActionVector nearer; Player[fish.seat]->RewardPosiUpdate(&fish.rewardSlot, &nearer.x, &nearer.y)) {
        MoveToNearerSlot(fish, nearer);
    }
    if (fish.moveInfoIndex < 0 || !g_glides[fish.moveInfoIndex]->active) {
        return;
    }
    KingFishMoveInfo& glide = *g_glides[fish.moveInfoIndex];
    const ActionVector point = Advance(glide);
    PlacePicture(fish, point);
    fish.rewardMoving = fish.rewardMoving && glide.active;
    if (fish.rewardMoving) {
        // The title takes the target's x at once and follows the picture in y only.
        PlaceTitle(fish, {glide.target.x, point.y});
    }
}

// Each index is set to -1 as it is given back, so a second call releases nothing twice.
void king::ReleaseReward(FishClass& fish) {
    if (fish.rewardSlot >= 0) {
        Player[fish.seat]->RewardPosiRelease(std::exchange(fish.rewardSlot, -1));
    }
    if (fish.moveInfoIndex >= 0) {
        KingFishMoveInfoPoolFree(std::exchange(fish.moveInfoIndex, -1));
    }
    fish.rewardMoving = false;
}

}  // namespace GAME_VARIANT
