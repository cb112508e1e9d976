#pragma once

#include <atomic>
#include <chrono>
#include <stop_token>

namespace morva {

// The library's only source of time. Safe on any thread.
class Clock {
public:
    using SteadyTime = std::chrono::steady_clock::time_point;
    using WallTime = std::chrono::system_clock::time_point;

    [[nodiscard]] static SteadyTime steady();
    [[nodiscard]] static WallTime wall();
    // Returns once steady() has reached `time`, however it got there. False when `stop` ended the wait.
    static bool sleepUntil(SteadyTime time, const std::stop_token& stop);

    // Stops both readings; from then on only advance() moves them. For tests and for runs faster than real time.
    static void freeze();
    // Lets the readings run on from where they stand.
    static void thaw();
    static void advance(std::chrono::nanoseconds amount);
    // Sets the wall clock alone, as the device's owner can.
    static void setWall(WallTime time);
};

// Held while something awaits a peer that keeps real time, such as a server's reply, against a limit on the Clock.
// A run faster than real time paces its frames in real time while any is held, so that the limit means what it says.
// Safe on any thread; one object is set from one thread at a time.
class PeerWait {
public:
    PeerWait() = default;
    PeerWait(const PeerWait&) = delete;
    PeerWait& operator=(const PeerWait&) = delete;
    ~PeerWait() { set(false); }

    // May be called again with the same value.
    void set(bool awaiting);
    [[nodiscard]] static bool isAnyHeld();

private:
    std::atomic<bool> m_held = false;
};

}  // namespace morva
