#include <thread>

#include <gmock/gmock.h>

#include "Tavrin/core/Processor.h"
#include "Tavrin/core/TaskQueue.h"
#include "tests/support/LuaTest.h"

namespace Tavrin {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct Worker : IProcess {
    explicit Worker(std::function<void()> action) : work(std::move(action)) {}
    void Process(float) override { work(); }

    std::function<void()> work;
};

class ProcessorTest : public test::LuaTest {
protected:
    ProcessorTest() { m_processor.Start(); }

    std::shared_ptr<Worker> Writing(
        char letter, const std::function<void()>& then = [] {}) {
        return std::make_shared<Worker>([=, this] {
            m_calls += letter;
            then();
        });
    }

    std::string NextFrame() {
        StepFrames();
        return std::exchange(m_calls, {});
    }

    std::string m_calls;
    Processor m_processor;
};

TEST_F(ProcessorTest, TicksWorkersByIdAndThenSingletonsUntilItIsStopped) {
    const auto singleton = Writing('s');
    m_processor.AddSingletonProcessor(1, singleton.get());
    m_processor.AddProcessor(102, Writing('c'));
    m_processor.AddProcessor(100, Writing('a'));
    m_processor.AddProcessor(100, Writing('x'));
    m_processor.AddProcessor(101, Writing('b'));
    m_processor.Start();
    EXPECT_EQ(NextFrame(), "abcs");

    m_processor.AddProcessor(101, Writing('x'));
    m_processor.RemoveSingletonProcessor(1, singleton.get());
    EXPECT_EQ(NextFrame(), "abc");
    m_processor.Stop();
    EXPECT_EQ(NextFrame(), "");
}

TEST_F(ProcessorTest, DuringATickARemovalCountsAtOnceAndAnAdditionFromTheNext) {
    m_processor.AddProcessor(1, Writing('a'));
    m_processor.AddProcessor(2, Writing('b', [this] {
                                 for (const int id : {1, 2, 3}) {
                                     m_processor.RemoveProcessor(id, nullptr);
                                 }
                                 m_processor.AddProcessor(3, Writing('C'));
                                 m_processor.AddProcessor(4, Writing('d', [this] { m_processor.Clear(); }));
                                 m_processor.AddProcessor(5, Writing('e'));
                             }));
    m_processor.AddProcessor(3, Writing('c'));
    EXPECT_EQ(NextFrame(), "ab");
    EXPECT_EQ(NextFrame(), "Cd");
    EXPECT_EQ(NextFrame(), "");
}

TEST_F(ProcessorTest, AFailingTableDoesNotStopTheOthers) {
    m_processor.AddProcessorModule(1, Eval("{Process = function() error('broken') end}"));
    m_processor.RemoveProcessorModule(7);
    m_processor.AddProcessorModule(7,
                                   Eval("{name = 'seven', Process = function(self, dt) seen = self.name .. dt end}"));
    StepFrames(1, 0.5F);
    EXPECT_EQ(Show("seen"), "seven0.5");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("broken")));

    m_processor.RemoveProcessorModule(1);
    StepFrames(1, 0.25F);
    EXPECT_EQ(Show("seen"), "seven0.25");
}

TEST(TaskQueueTest, RunsFiveTasksAFrameAndWhatTheyPushLater) {
    TaskQueue queue;
    std::string calls;
    std::thread([&] {
        for (const char letter : std::string("abcdefghi")) {
            queue.PushTask([&, letter] { calls += letter; });
        }
    }).join();
    queue.PushTask({});
    queue.PushTask([&] { queue.PushTask([&] { calls += 'z'; }); });
    for (int frame = 0; frame < 4; ++frame) {
        queue.Process(0);
        calls += '|';
    }
    EXPECT_EQ(calls, "abcde|fghi||z|");
}

}  // namespace
}  // namespace Tavrin
