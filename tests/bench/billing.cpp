// A store that tells of many distinct payments that name no order, as at a start after many unclosed purchases: each
// report must cost the same however many records billing keeps, and those it keeps are capped.
#include <benchmark/benchmark.h>

#include "platform/engine/Settings.h"
#include "sdk/billing/OrbekOnlineAsyncBilling.h"
#include "tests/bench/FreshApp.h"
#include "tests/support/SdkAppTest.h"

namespace {

class FloodedApp final : public test::SdkAppTest {
public:
    explicit FloodedApp(int maxKept) {
        morva::Settings::set("billing.maxKeptPayments", std::to_string(maxKept));
        StartApp();
        m_billing = m_sdk->createOrbekOnlineAsyncBilling(60);
        m_billing->init([](int, const std::string&, const json::Value&, bool, const std::string&) {}, "Play");
    }
    ~FloodedApp() override { m_billing.reset(); }

    void Pay(int number) {
        m_billing->OrbekPayCallbackHandler(0, R"({"Sku":"sku.gold","Token":"t)" + std::to_string(number) + R"("})",
                                           true, "gold", "");
    }

private:
    void TestBody() override {}

    std::shared_ptr<orbeksdk31::OrbekOnlineAsyncBilling> m_billing;
};

void Flood(benchmark::State& state, int maxKept) {
    test::TimeEachOnAFreshApp<FloodedApp>(state, maxKept, [](FloodedApp& app, int number) { app.Pay(number); });
}

void Counts(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("payments")->Arg(500)->Arg(2'000)->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Flood, capped, 100)->Apply(Counts);
BENCHMARK_CAPTURE(Flood, uncapped, 1 << 20)->Apply(Counts);

}  // namespace
