#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "Classes/AppGame.h"
#include "Classes/Game/scene/SceneTypes.h"
#include "tests/support/EngineTest.h"

namespace GAME_VARIANT {

// A game of the variant under test, played offline in English on the sample content. Nothing runs until a test starts
// it; the destructor closes it in whatever state it is.
class GameTest : public test::EngineTest {
public:
    // A frame of this length runs exactly one tick.
    static constexpr float kTickSeconds = 0.016F;

    // Creates the game, and runs no frame.
    void LaunchGame();
    // Launches the game and plays until "GAME.START", while the scene spawns fish as usual.
    void StartGame();
    // The same, but the scene stands still and the sea is empty, for tests that place their own fish.
    void StartGameWithEmptySea();
    // Goes through map changes until that map is on, and leaves the scene running in its normal phase.
    static void GoToMap(EnumMap map);
    // Stops the scene's phases and spawning, and removes every fish.
    static void EmptySea();
    // Asks the game to end and plays until it has gone.
    static void LeaveGame();

    static void StepTicks(int count = 1) { StepFrames(count, kTickSeconds); }
    // False when the condition does not hold within the ticks.
    [[nodiscard]] static bool StepTicksUntil(const std::function<bool()>& condition, int limit = kDefaultFrameLimit);

    // In game coordinates, y downwards.
    static void TouchAt(morva::TouchPhase phase, float x, float y);

    // The notices to the lobby so far, without their "brel2io://".
    [[nodiscard]] const std::vector<std::string>& Notices() const { return m_notices; }
    [[nodiscard]] int CountNotices(std::string_view text) const;
    // The fault reports since the last call: EXPECT_THAT(TakeFaults(), IsEmpty()). Starts the counts of repeated
    // reports afresh.
    [[nodiscard]] std::vector<std::string> TakeFaults();
    [[nodiscard]] static int CountUsedActionSlots();

protected:
    GameTest();
    ~GameTest() override;

    // For a test that launches the game itself.
    [[nodiscard]] GameNoticeFunction NoticeCollector();
    // Takes the fault reports back from a network hub, which may claim them when it starts.
    void CollectFaults();

private:
    std::vector<std::string> m_notices;
    std::mutex m_faultsMutex;
    std::vector<std::string> m_faults;
};

}  // namespace GAME_VARIANT
