// One whole logic tick with the pools of fish, bullets and rewards kept full. It should take at most a twentieth of a
// 60 Hz frame, 833 microseconds, and allocate nothing.
#include <algorithm>

#include <benchmark/benchmark.h>

#include "Classes/Game/fish.h"
#include "Classes/Game/tool.h"
#include "Classes/Game/weapon.h"
#include "tests/bench/AllocationCount.h"
#include "tests/support/game/SeatTest.h"

namespace GAME_VARIANT {
namespace {

// Long enough for every action slot to have been given its sprites.
constexpr int kWarmUpTicks = 5000;
constexpr int kRegularTypes = static_cast<int>(enumFishType::GiantNemo);

float RandomUpTo(int most) {
    return static_cast<float>(GetRandomNumber(0, most));
}

ActionVector RandomPoint() {
    return {RandomUpTo(1136), RandomUpTo(640)};
}

class FullTable : public SeatTest {
public:
    FullTable() { StartAtSeat(1); }

    // Replacing what has ended is part of the tick.
    static void Tick() {
        Refill();
        GameLayer->update(kTickSeconds);
    }

    static void Refill() {
        for (FishClass& fish : Fish) {
            if (fish.state == FishState::Free) {
                fish.Active(enumFishType{fish.id % kRegularTypes}, RandomPoint(), RandomUpTo(359), kNoFlockGroup);
                fish.kindOdds = kNeverCaught;
            }
        }
        for (int seat = 0; WeaponUse(enumWeaponType::Speed) >= 0; seat = (seat + 1) % kSeatCount) {
            if (WeaponFire(seat, true, enumWeaponType::Speed, RandomPoint(), RandomUpTo(359), 1) < 0) {
                WeaponFire(seat, true, enumWeaponType::Fireball, RandomPoint(), RandomUpTo(359), 1);
            }
        }
        while (ToolStatsGetNum(TOOL_COIN) < std::ssize(Tool)) {
            // Four coins or two. Were it always four, the action slots would run out.
            const int win = ToolUse() % 2 == 0 ? 20 : 10;
            ToolActive_DropCoin(MainPlayerID, RandomPoint(), 1, win, enumFishKind::Nemo, enumFishSubtype::None, true);
        }
    }

private:
    void TestBody() override {}
};

void LogicTick(benchmark::State& state) {
    FullTable table;
    for (int tick = 0; tick < kWarmUpTicks; ++tick) {
        FullTable::Tick();
    }
    const long allocationsBefore = g_allocations;
    for ([[maybe_unused]] auto iteration : state) {
        FullTable::Tick();
    }
    const auto allocations = static_cast<double>(g_allocations - allocationsBefore);
    state.counters["allocations"] = {allocations, benchmark::Counter::kAvgIterations};
    // What every tick starts with.
    FullTable::Refill();
    state.counters["fish"] = FishStatsNum_Total;
    state.counters["bullets"] = static_cast<double>(std::ranges::count_if(Weapon, &WeaponClass::IsLive));
    state.counters["rewards"] = ToolStatsGetNum(TOOL_COIN);
    if (!table.TakeFaults().empty()) {
        state.SkipWithError("the game reported a fault");
    }
}
BENCHMARK(LogicTick)->Unit(benchmark::kMicrosecond)->Iterations(10000);

}  // namespace
}  // namespace GAME_VARIANT
