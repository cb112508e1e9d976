/*
 * Queues a seat's rewards in a row of slots leading away from it. A holder gets the slot behind
 * the farthest one in use, moves up through Update when the next nearer slot is free, and releases
 * its slot at the end.
 */
#include "Classes/Game/player/RewardPosi.h"

#include <algorithm>
#include <utility>

#include "Classes/Game/player.h"

namespace GAME_VARIANT {
namespace {

constexpr float kFirstSlotDistance = 150;
constexpr float kSlotGap = 100;

bool IsSlot(int slot) {
    return slot >= 0 && slot < RewardPosiClass::kSlotCount;
}

}  // namespace

void RewardPosiClass::Init(int seat) {
    playerID = seat;
    Reset();
}

void RewardPosiClass::Reset() {
    slotCnt = {};
    bigGap = {};
}

// Gaps are left for Update to close: with slots 0 and 2 in use, the walk back from the end stops
// at 3. Once the last slot is taken, further holders share it and its count rises above 1.
int RewardPosiClass::GetInd() {
    int slot = kSlotCount;
    while (slot > 0 && slotCnt[slot - 1] <= 0) {
        --slot;
    }
    slot = std::min(slot, kSlotCount - 1);
    ++slotCnt[slot];
    return slot;
}

void RewardPosiClass::ReleaseInd(int slot) {
    if (IsSlot(slot)) {
        --slotCnt[slot];
        bigGap[slot] = false;
    }
}

void RewardPosiClass::SetBigGap(int slot) {
    if (IsSlot(slot)) {
        bigGap[slot] = true;
    }
}

bool RewardPosiClass::Update(int* slot, float* x, float* y) {
    if (!IsSlot(*slot)) {
        REPORT_FAULT("[Error] Input index value: %d", *slot);
        return false;
    }
    const int nearer = *slot - 1;
    if (nearer < 0 || slotCnt[nearer] > 0) {
        return false;
    }
    if (slotCnt[nearer] < 0) {
        REPORT_FAULT("[ERROR] RewardPosiClass::Update -> Index pool error");
        return false;
    }
    slotCnt[nearer] = 1;
    // The flag is copied first because ReleaseInd clears it on the old slot.
    bigGap[nearer] = bigGap[*slot];
    ReleaseInd(std::exchange(*slot, nearer));
    GetPosition(nearer, x, y);
    return true;
}

// Without big gaps slot 2 lies at 150 + 100 + 100 = 350. A slot's flag moves the slots beyond it,
// not the slot itself.
void RewardPosiClass::GetPosition(int slot, float* x, float* y) const {
    float distance = kFirstSlotDistance;
    for (int nearer = 0; nearer < std::min(slot, kSlotCount); ++nearer) {
        distance += bigGap[nearer] ? variant::kBigRewardGap : kSlotGap;
    }
    Player[playerID]->GetPosOffset(0, -distance, x, y, 0, false);
}

int RewardPosiClass::GetIndexPoolValue(int slot) const {
    return IsSlot(slot) ? slotCnt[slot] : -1;
}

}  // namespace GAME_VARIANT
