/*
 * Builds and tears down the engine's global state around each test, and drives it by hand. Time
 * moves only when a test steps frames or advances the clock, so results do not depend on the
 * machine's speed. Waiting for other threads is the exception: there the frames follow real time,
 * but never overtake it.
 */
#include "tests/support/EngineTest.h"

#include <algorithm>
#include <chrono>

#include "desktop/host/Host.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/net/HttpClient.h"
#include "tests/support/Wait.h"

// Read by ThreadSanitizer, when the tests are built with it. A case that stands for a second program forks, and the
// fork starts threads of its own, such as a download's, which ThreadSanitizer allows only when told to.
extern "C" const char* __tsan_default_options() {
    return "die_after_fork=0";
}

namespace test {
namespace {

constexpr std::uint32_t kSeed = 1;

}  // namespace

// The test's own resource folder comes before the samples, so a file written there hides a sample
// of the same name.
EngineTest::EngineTest() {
    director().reset();
    director().setView(morva::View::create("test"));
    morva::Clock::freeze();
    morva::Clock::setWall(kStartTime);
    morva::setRandomSeed(kSeed);
    morva::FileUtils::getInstance()->setResourceRoots({m_resources.Path(), SampleFolder()});
    morva::FileUtils::getInstance()->setWritablePath(m_writable.Path());
    morva::Settings::reset();
    morva::UserDefault::destroyInstance();
}

// The HTTP client goes first, while the director and the other parts still stand. The clock gets
// the real time back before it runs again.
EngineTest::~EngineTest() {
    morva::HttpClient::destroyInstance();
    director().reset();
    morva::AudioEngine::end();
    morva::UserDefault::destroyInstance();
    morva::Settings::reset();
    morva::Clock::setWall(std::chrono::system_clock::now());
    morva::Clock::thaw();
}

std::string EngineTest::SampleFolder() {
    return desktop::SampleFolder();
}

void EngineTest::WriteResource(std::string_view name, std::string_view content) const {
    m_resources.Write(name, content);
    // An earlier lookup of this name may be cached, and would hide the file just written.
    morva::FileUtils::getInstance()->purgeCachedEntries();
}

void EngineTest::WriteResource(std::string_view name, const morva::Image& image) const {
    const std::vector<std::uint8_t> png = image.encodePng();
    WriteResource(name, std::string(png.begin(), png.end()));
}

std::shared_ptr<morva::Scene> EngineTest::RunEmptyScene() {
    auto scene = morva::Scene::create();
    director().runWithScene(scene);
    StepFrames();
    return scene;
}

void EngineTest::StepFrames(int count, float seconds) {
    for (int frame = 0; frame < count; ++frame) {
        // Moves the clock before the frame, so that the frame already sees its new time. The
        // length is rounded to whole nanoseconds: the default frame gives 16,666,668.
        morva::Clock::advance(std::chrono::round<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds)));
        director().runFrame(seconds);
    }
}

bool EngineTest::StepUntil(const std::function<bool()>& condition, int frameLimit) {
    // The condition is asked before the first frame, so a limit of 0 steps nothing and still
    // answers true if it holds already.
    for (int frame = 0; !condition(); ++frame) {
        if (frame == frameLimit) {
            return false;
        }
        StepFrames();
    }
    return true;
}

bool EngineTest::StepWhileWaiting(const std::function<bool()>& condition) {
    return StepWhileWaiting(condition, [] { return false; }, {});
}

bool EngineTest::StepWhileWaiting(const std::function<bool()>& condition, const std::function<bool()>& aTimerAlone,
                                  std::chrono::nanoseconds timer) {
    // Apart from the timers passed over, the clock keeps behind real time, so that no time-out of the library ends
    // what another thread is still doing.
    const auto realStart = std::chrono::steady_clock::now();
    const morva::Clock::SteadyTime clockStart = morva::Clock::steady();
    std::chrono::nanoseconds passedOver{};
    return WaitUntil(condition, [&] {
        if (aTimerAlone()) {
            morva::Clock::advance(timer);
            passedOver += timer;
        }
        // Takes the skipped timers out of the clock's progress. If 50 ms really passed and the
        // clock moved 5010 ms, 5000 of them skipped, the lag is 40 ms and the step is cut to one
        // frame of about 16.7 ms. A negative lag gives a frame of length zero.
        const auto lag =
            (std::chrono::steady_clock::now() - realStart) - (morva::Clock::steady() - clockStart - passedOver);
        StepFrames(1, std::clamp(std::chrono::duration<float>(lag).count(), 0.0F, kFrameSeconds));
    });
}

void EngineTest::Touch(morva::TouchPhase phase, morva::Vec2 point) {
    director().getEventDispatcher().dispatchTouch(phase, {point});
}

// Both phases arrive without a frame between them, so nothing scheduled runs during the tap.
void EngineTest::Tap(morva::Vec2 point) {
    Touch(morva::TouchPhase::Began, point);
    Touch(morva::TouchPhase::Ended, point);
}

void EngineTest::Tap(const morva::Node& node) {
    Tap(node.convertToWorldSpace(node.getContentSize().center()));
}

void EngineTest::PressKey(morva::KeyCode key) {
    director().getEventDispatcher().dispatchKey(key, true);
}

void EngineTest::ReleaseKey(morva::KeyCode key) {
    director().getEventDispatcher().dispatchKey(key, false);
}

}  // namespace test
