/*
 * Checks when singletons are built and destroyed, and how a finite state moves from tick to tick.
 * Destruction happens at process exit, so those tests run in a child process that ends with
 * std::exit and are judged by what the destructors write to stderr.
 */
#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Kelmar/FiniteState.h"
#include "Kelmar/Singleton.h"
#include "Kelmar/Trace.h"

namespace Kelmar {
namespace {

template <char name, std::uint32_t order>
struct Announced : Singleton<Announced<name, order>, order> {
    ~Announced() { std::fputc(name, stderr); }
};

TEST(Singleton, EndsAtExitByOrderAndThenYoungestFirst) {
    // Lower orders end first: a at 0, b at 1. At order 5, c goes before d because it was created
    // later. The order of e has its top bit set, so it comes last only in an unsigned comparison.
    const auto createAndExit = [] {
        Announced<'d', 5>::GetInstance();
        Announced<'a', 0>::GetInstance();
        Announced<'c', 5>::GetInstance();
        Announced<'e', 0x80000005>::GetInstance();
        Announced<'b', 1>::GetInstance();
        std::exit(0);
    };
    EXPECT_EXIT(createAndExit(), testing::ExitedWithCode(0), "abcde");
}

TEST(Singleton, WhatOutlivesTheTracerMayStillTrace) {
    // One above the tracer's order, so the tracer is already gone when this destructor calls it.
    struct Late : Singleton<Late, Order::kTrace + 1> {
        ~Late() {
            Trace::Fail("~Late");
            std::fputs("traced", stderr);
        }
    };
    const auto createAndExit = [] {
        Late::GetInstance();
        Trace::WriteInfo("the tracer exists");
        std::exit(0);
    };
    EXPECT_EXIT(createAndExit(), testing::ExitedWithCode(0), "traced");
}

TEST(Singleton, IsBuiltOnceByRacingThreadsAndAgainAfterAThrow) {
    static std::atomic<int> attempts = 0;
    struct FailsOnce : Singleton<FailsOnce, 1> {
        FailsOnce() {
            // Attempt 1 throws and must leave no instance behind; one of the eight threads then
            // makes attempt 2.
            if (++attempts == 1) {
                throw std::runtime_error("not yet");
            }
        }
    };
    EXPECT_THROW(FailsOnce::GetInstance(), std::runtime_error);

    std::vector<std::jthread> threads;
    for (int count = 0; count < 8; ++count) {
        threads.emplace_back([] { EXPECT_NE(FailsOnce::GetInstance(), nullptr); });
    }
    // Joins the threads, so that the count is final when it is read.
    threads.clear();
    EXPECT_EQ(attempts, 2);
}

TEST(FiniteState, ChangesOnlyAtATick) {
    enum class Phase { Idle, Loading, Ready };
    morva::Clock::freeze();
    FiniteState<Phase, Phase::Idle> state;
    // The braces guarantee that Tick runs before IsJustEntered.
    const auto tick = [&] { return std::pair{state.Tick(), state.IsJustEntered()}; };

    EXPECT_EQ(tick(), std::pair(Phase::Idle, true));
    EXPECT_EQ(tick(), std::pair(Phase::Idle, false));

    state.RequestState(Phase::Loading);
    state.RequestState(Phase::Ready);
    EXPECT_EQ(state.GetState(), Phase::Idle);
    EXPECT_EQ(tick(), std::pair(Phase::Ready, true));

    morva::Clock::advance(std::chrono::milliseconds(250));
    EXPECT_EQ(state.GetMillisecondsInState(), 250);
    // Asking for the current state enters it anew and restarts its time.
    state.RequestState(Phase::Ready);
    EXPECT_EQ(tick(), std::pair(Phase::Ready, true));
    EXPECT_EQ(state.GetMillisecondsInState(), 0);

    state.RequestStateAndHold(Phase::Idle);
    state.RequestState(Phase::Loading);
    // The held request wins over the later one, and the hold ends with this tick.
    EXPECT_EQ(tick(), std::pair(Phase::Idle, true));
    state.RequestState(Phase::Loading);
    EXPECT_EQ(tick(), std::pair(Phase::Loading, true));
    morva::Clock::thaw();
}

}  // namespace
}  // namespace Kelmar
