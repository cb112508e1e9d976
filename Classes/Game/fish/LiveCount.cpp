/*
 * Counts the live fish in total, by type and by kind, and the carriers by subtype, with a delay
 * for each carrier's kind. The fish's counted flag lets UncountFish run twice without harm, but
 * CountFish does not test it and must be called once per fish. Carriers have no such flag, so
 * their two calls must pair up.
 */
#include "Classes/Game/fish/LiveCount.h"

#include <utility>

#include "Classes/Game/fish.h"

namespace GAME_VARIANT {

int FishStatsNum_Total = 0;
PerFishType<int> FishStatsNum_Type{};
PerFishKind<int> FishStatsNum_Kind{};
EnumArray<enumFishSubtype, int, kFishSubtypeCount> FishStatsNum_Special{};
PerFishKind<int> FishStatsKind_SpecialDelay{};

namespace {

// This value is counted down too; it holds only because it is so large.
constexpr int kDelayWhileCarrierLives = 99999;
constexpr int kDelayAfterCarrier = 600;

void AddToCounters(const FishClass& fish, int amount) {
    FishStatsNum_Total += amount;
    FishStatsNum_Type[fish.type] += amount;
    FishStatsNum_Kind[fish.kind] += amount;
}

}  // namespace

void CountFish(FishClass& fish) {
    fish.counted = true;
    AddToCounters(fish, 1);
}

void UncountFish(FishClass& fish) {
    if (std::exchange(fish.counted, false)) {
        AddToCounters(fish, -1);
    }
}

void CountCarrier(const FishClass& fish) {
    ++FishStatsNum_Special[fish.subtype];
    FishStatsKind_SpecialDelay[fish.kind] = kDelayWhileCarrierLives;
}

void UncountCarrier(const FishClass& fish) {
    if (!IsCarrier(fish.subtype)) {
        return;
    }
    // Tests the old value: 1 passes and leaves 0, while 0 is reported and leaves -1.
    if (FishStatsNum_Special[fish.subtype]-- < 1) {
        REPORT_FAULT("[Error]");
    }
    FishStatsKind_SpecialDelay[fish.kind] = kDelayAfterCarrier;
}

void CountDownCarrierDelays() {
    // Stops at the first kind of another category, so later kinds are not counted down.
    for (int kind = 0; CategoryOf(enumFishKind{kind}) == FishCategory::RegularOdds; ++kind) {
        if (FishStatsKind_SpecialDelay[kind] > 0) {
            --FishStatsKind_SpecialDelay[kind];
        }
    }
}

void ResetCarrierCounts() {
    FishStatsNum_Special.fill(0);
    FishStatsKind_SpecialDelay.fill(0);
}

bool FishCheckFishKindExist(enumFishKind kind) {
    if (FishStatsNum_Kind[kind] < 0) {
        REPORT_FAULT("[Error]");
    }
    return FishStatsNum_Kind[kind] > 0;
}

void FishClass::StatsSubtract() {
    if (IsMoving() && !IsTool() && !IsKing()) {
        UncountFish(*this);
    }
}

}  // namespace GAME_VARIANT
