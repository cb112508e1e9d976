#include <gmock/gmock.h>

#include "sdk/Lifeline.h"
#include "sdk/ThreadUpdate.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Journal.h"

namespace orbeksdk31 {
namespace {

using namespace std::literals;
using testing::ElementsAre;

class Ticker final : public ThreadUpdate {
public:
    explicit Ticker(std::function<void(float)> onUpdate) : m_onUpdate(std::move(onUpdate)) { startThread(); }
    ~Ticker() override { release(); }
    void update(float seconds) override {
        const auto call = m_onUpdate;
        call(seconds);
    }

private:
    std::function<void(float)> m_onUpdate;
};

using ThreadUpdateTest = test::EngineTest;

TEST_F(ThreadUpdateTest, TicksInWholeSecondsOnlyWhileItRuns) {
    test::Journal ticks;
    Ticker ticker([&](float seconds) { ticks.Add(seconds); });
    ticker.startThread();
    morva::Clock::advance(1500ms);
    EXPECT_THAT(ticks.Take(1), ElementsAre("1"));

    ticker.release();
    ticker.release();
    morva::Clock::advance(10s);
    ticker.startThread();
    morva::Clock::advance(3s);
    EXPECT_THAT(ticks.Take(1), ElementsAre("3"));
}

TEST_F(ThreadUpdateTest, AnUpdateMayDestroyItsOwnObject) {
    test::Journal events;
    std::unique_ptr<Ticker> ticker;
    ticker = std::make_unique<Ticker>([&](float) {
        ticker.reset();
        events.Add("destroyed");
    });
    morva::Clock::advance(1s);
    EXPECT_THAT(events.Take(1), ElementsAre("destroyed"));
}

TEST(Lifeline, CuttingWaitsForARunningCallAndStopsLaterOnes) {
    Lifeline line;
    test::Journal events;
    const auto probe = line.guard([](bool& ran) { ran = true; });
    const auto isCut = [&] {
        bool ran = false;
        probe(ran);
        return !ran;
    };
    const std::jthread caller(line.guard([&](const std::stop_token&) {
        events.Add("entered");
        EXPECT_TRUE(test::WaitUntil(isCut));
        events.Add("left");
    }));
    ASSERT_THAT(events.Take(1), ElementsAre("entered"));
    line.cut();
    EXPECT_THAT(events.Read(), ElementsAre("left"));
}

}  // namespace
}  // namespace orbeksdk31
