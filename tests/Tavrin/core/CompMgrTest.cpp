/*
 * Checks in which frame and order the component manager starts, binds, enters, ticks and stops its
 * components. Probes stand in for real components, write each step except ticks into a shared
 * journal as "step|id", and can be held back through isReady. A test makes requests, steps one
 * frame with NextFrame and compares the lines that frame added. Requests take effect while frames
 * are stepped, not at the call.
 */
#include <gmock/gmock.h>

#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CompMgr.h"
#include "tests/Tavrin/core/Probe.h"
#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

using test::Probe;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr int kSystem = 50;
constexpr int kFirst = 51;
constexpr int kSecond = 52;
// Not in the factory's map, so requests for this id must pass without a journal line.
constexpr int kUnknown = 99;

class CompMgrTest : public test::FrameworkTest {
protected:
    CompMgrTest() {
        StartFramework(std::make_shared<test::ProbeFactory>(
            std::map<int, CompKind>{{kSystem, CompKind::System}, {kFirst, CompKind::Scene}, {kSecond, CompKind::Other}},
            m_journal));
    }

    static CompMgr& Manager() { return *Baal::GetInstance()->GetCompMgr(); }
    static std::shared_ptr<Probe> ProbeOf(int id) { return std::dynamic_pointer_cast<Probe>(GetCompById(id)); }

    test::Journal::Lines NextFrame() {
        StepFrames();
        return m_journal.Take(0);
    }

    test::Journal m_journal;
};

TEST(CompFactoryTest, MakesANewComponentEachTimeUnlessTheIdIsUnknownAndTheHookWins) {
    CompFactory plain;
    for (const int id : {0, 19, 100}) {
        EXPECT_EQ(plain.GetCompById(id).component, nullptr);
        // A null component is the sign of an unknown id. The kind is no help, as known components
        // can be Other too.
        EXPECT_EQ(plain.GetCompById(id).kind, CompKind::Other);
    }
    const CompFactory::Product queue = plain.GetCompById(CompId::TaskQueue);
    EXPECT_EQ(queue.kind, CompKind::System);
    // `queue` keeps the first component alive, so the second cannot merely have been given the
    // same address again.
    EXPECT_NE(queue.component, plain.GetCompById(CompId::TaskQueue).component);

    test::Journal journal;
    const auto replaced =
        test::ProbeFactory({{CompId::TaskQueue, CompKind::Scene}}, journal).GetCompById(CompId::TaskQueue);
    EXPECT_TRUE(std::dynamic_pointer_cast<Probe>(replaced.component));
    EXPECT_EQ(replaced.kind, CompKind::Scene);
}

TEST_F(CompMgrTest, StartsInIdOrderWhatIsReadyAndEntersOnlyWhenAllHaveStartedAndItMay) {
    Manager().SetIsOnEnter(false);
    // Added as 52, 99, 51, 50, yet started in id order. 51 is not ready and is passed over without
    // holding up 52, but no component ticks until it has started too.
    for (const int id : {kSecond, kUnknown, kFirst, kSystem}) {
        Manager().AddComp(id);
    }
    ProbeOf(kFirst)->isReady = false;
    EXPECT_THAT(NextFrame(), ElementsAre("start|50", "bind|50", "start|52", "bind|52"));
    EXPECT_TRUE(Manager().IsContain(kFirst));
    EXPECT_FALSE(Manager().IsStartUp(kFirst));
    EXPECT_EQ(ProbeOf(kSystem)->ticks, 0);

    ProbeOf(kFirst)->isReady = true;
    EXPECT_THAT(NextFrame(), ElementsAre("start|51", "bind|51"));
    // Ticking begins in the very frame in which the last component starts.
    EXPECT_EQ(ProbeOf(kSystem)->ticks, 1);
    // Everything has started, but entering waits for SetIsOnEnter(true).
    EXPECT_THAT(NextFrame(), IsEmpty());
    EXPECT_FALSE(Manager().IsAllEntered());
    Manager().SetIsOnEnter(true);
    EXPECT_THAT(NextFrame(), ElementsAre("enter|50", "enter|51", "enter|52"));
}

TEST_F(CompMgrTest, AStopHoldsUpStartsAndASuccessorIsNotBoundAgain) {
    StartComponents({kSystem, kFirst});
    std::ignore = NextFrame();
    const auto first = ProbeOf(kFirst);
    first->isReady = false;
    // Removing the System component has no effect: no "stop|50" appears in the frames that follow.
    Manager().RemoveComp(kSystem);
    Manager().RemoveComp(kFirst);
    Manager().AddComp(kSecond);
    // 51 cannot stop yet, and while its stop is pending the new 52 may not start either.
    EXPECT_THAT(NextFrame(), IsEmpty());

    first->isReady = true;
    EXPECT_THAT(NextFrame(), ElementsAre("stop|51"));
    const int lastTick = first->ticks;
    Manager().AddComp(kFirst);
    // Adding 51 again makes a new component. Its id was bound before, so "bind|51" does not come a
    // second time, whereas 52 is bound for the first time.
    EXPECT_THAT(NextFrame(), ElementsAre("start|51", "start|52", "bind|52"));
    StepFrames();
    EXPECT_EQ(first->ticks, lastTick);
    // The test holds the last reference to the old component, so the manager has let go of it.
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(ProbeOf(kFirst)->ticks, 1);
}

TEST_F(CompMgrTest, NoRequestLeavesAnIdWaitingForEver) {
    StartComponents({kFirst});
    Manager().SetIsOnEnter(false);
    Manager().AddComp(kSecond);
    std::ignore = NextFrame();

    Manager().AddComp(kFirst);      // running
    Manager().RemoveComp(kSecond);  // never entered
    Manager().RemoveComp(kUnknown);
    // 52 had started but not entered, and it is still stopped properly. Adding the running 51
    // again and removing the unknown id leave no trace.
    EXPECT_THAT(NextFrame(), ElementsAre("stop|52"));
    Manager().RemoveComp(kSecond);
    // The second removal of 52 leaves nothing pending. IsAllEntered holds although entering is
    // switched off, because 51 had entered before that.
    EXPECT_TRUE(Manager().IsAllStopped() && Manager().IsAllStarted() && Manager().IsAllEntered());
    EXPECT_TRUE(Manager().IsStartUp(kFirst));
    EXPECT_FALSE(Manager().IsStartUp(kSecond));
}

}  // namespace
}  // namespace Tavrin
