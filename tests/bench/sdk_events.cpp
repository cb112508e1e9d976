// Recording events while nothing can be sent. An event must cost the same however many wait, capped or not.
#include <benchmark/benchmark.h>

#include "tests/bench/FreshApp.h"
#include "tests/support/SdkAppTest.h"

namespace {

class OfflineApp final : public test::SdkAppTest {
public:
    explicit OfflineApp(int maxCount) { StartApp(maxCount); }

    void RecordEvent(int number) {
        m_log->sendCoinLog(1, 1, number, number, 0);
        m_java->ClearCalls();  // or the stand-in's own record of calls is what grows
    }

private:
    void TestBody() override {}
};

// The flush to the disk, which has a thread of its own, is not timed.
void Record(benchmark::State& state, int maxCount) {
    test::TimeEachOnAFreshApp<OfflineApp>(state, maxCount,
                                          [](OfflineApp& app, int number) { app.RecordEvent(number); });
}

void Counts(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("events")->Arg(500)->Arg(5'000)->Iterations(2)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Record, capped, 100)->Apply(Counts);
BENCHMARK_CAPTURE(Record, uncapped, -1)->Apply(Counts);

}  // namespace
