#pragma once

#include <array>

namespace GAME_VARIANT {

// The column of places in front of a fort where the seat's wins are shown. Slot 0 is nearest the fort; the last slot
// takes every display for which there is no room.
class RewardPosiClass {
public:
    static constexpr int kSlotCount = 10;

    void Init(int seat);
    void Reset();

    // Takes the slot beyond the farthest one in use.
    [[nodiscard]] int GetInd();
    void ReleaseInd(int slot);
    // Leaves more room between this slot and the next.
    void SetBigGap(int slot);
    // Moves a display one slot inward when that slot is free, and then gives its new slot and position.
    bool Update(int* slot, float* x, float* y);

    void GetPosition(int slot, float* x, float* y) const;
    // The number of displays in the slot; -1 when there is no such slot.
    [[nodiscard]] int GetIndexPoolValue(int slot) const;

    int playerID = 0;
    std::array<int, kSlotCount> slotCnt{};
    std::array<bool, kSlotCount> bigGap{};
};

}  // namespace GAME_VARIANT
