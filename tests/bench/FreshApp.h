#pragma once

#include <memory>

#include <benchmark/benchmark.h>

namespace test {

// Times `act(app, number)` for each number below the benchmark's range on an App made for each iteration from
// `option`; the app's making and its end are not timed.
template <typename App, typename Option, typename Act>
void TimeEachOnAFreshApp(benchmark::State& state, const Option& option, const Act& act) {
    for ([[maybe_unused]] auto iteration : state) {
        state.PauseTiming();
        auto app = std::make_unique<App>(option);
        state.ResumeTiming();
        for (int number = 0; number < state.range(0); ++number) {
            act(*app, number);
        }
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace test
