#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "platform/engine/Clock.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "tests/support/TempFolder.h"

namespace test {

// A headless engine with a 1136 x 640 view, a clock frozen at a fixed instant, a fixed random seed, an empty writable
// folder and the sample content on the search path. All of it is set up by the constructor and undone by the
// destructor.
class EngineTest : public testing::Test {
public:
    // Twenty seconds into a minute, so that what shows the time of day draws the same in every run.
    static constexpr morva::Clock::WallTime kStartTime{std::chrono::seconds(1'700'000'000)};
    static constexpr float kFrameSeconds = 1.0F / 60;
    static constexpr int kDefaultFrameLimit = 3600;

    [[nodiscard]] static morva::Director& director() { return morva::Director::getInstance(); }
    [[nodiscard]] static std::string SampleFolder();
    [[nodiscard]] const TempFolder& WritableFolder() const { return m_writable; }
    // Writes a file where the search paths find it before the sample content.
    void WriteResource(std::string_view name, std::string_view content) const;
    void WriteResource(std::string_view name, const morva::Image& image) const;

    // Makes an empty scene the running one, which takes a frame.
    static std::shared_ptr<morva::Scene> RunEmptyScene();
    // Each frame also moves the clock by its length.
    static void StepFrames(int count = 1, float seconds = kFrameSeconds);
    // False when the condition does not hold within the frames.
    [[nodiscard]] static bool StepUntil(const std::function<bool()>& condition, int frameLimit = kDefaultFrameLimit);
    // For what other threads bring about: steps frames until the condition holds or patience ends. The clock moves by
    // up to a frame each time, and never ahead of real time; a test that waits for a time-out moves the clock itself.
    [[nodiscard]] static bool StepWhileWaiting(const std::function<bool()>& condition);
    // The same, for a wait that also runs through timers of the library: each time `aTimerAlone` holds, a timer has
    // begun that nothing of another thread waits on, and the clock moves on by `timer` at once.
    [[nodiscard]] static bool StepWhileWaiting(const std::function<bool()>& condition,
                                               const std::function<bool()>& aTimerAlone,
                                               std::chrono::nanoseconds timer);

    // Points are in design coordinates, y upwards. Input is delivered at once, without a frame.
    static void Touch(morva::TouchPhase phase, morva::Vec2 point);
    static void Tap(morva::Vec2 point);
    // At the centre of its content.
    static void Tap(const morva::Node& node);
    static void PressKey(morva::KeyCode key);
    static void ReleaseKey(morva::KeyCode key);

    // The last frame.
    [[nodiscard]] static morva::Image Screenshot() { return director().captureFrame(); }

protected:
    EngineTest();
    ~EngineTest() override;

private:
    TempFolder m_writable;
    TempFolder m_resources;
};

}  // namespace test
