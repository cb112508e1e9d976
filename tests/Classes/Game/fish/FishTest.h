#pragma once

#include <stdexcept>

#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/loading.h"
#include "platform/engine/skeleton/SkeletonCache.h"
#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {

// A running game with an empty sea, in which a test places its own fish. It fails on any fault report that the test
// has not taken.
class FishTest : public GameTest {
protected:
    static constexpr ActionVector kMiddle{568, 320};
    static constexpr float kHeadingRight = 270;

    FishTest() { StartGameWithEmptySea(); }
    void TearDown() override { EXPECT_THAT(TakeFaults(), testing::IsEmpty()); }

    // Whatever the map.
    static void Load(enumFishType type) {
        const enumFishKind kind = FishType[type].kind;
        const FishKindRow& row = FishKind[kind];
        if (row.romFile != nullptr && (FishActionGroup[kind] == nullptr || !FishActionGroup[kind]->IsLoaded())) {
            Loading_AsyncLoadAddRom(&FishActionGroup[kind], GetRomFilePath(row.romFile, false));
            Loading_AsyncLoadStart();
            ASSERT_TRUE(StepWhileWaiting(Loading_AsyncLoadCheckFinish));
        }
        if (row.HasSkeleton()) {
            const SpineRow& spine = spineData[row.spineRow];
            ASSERT_TRUE(morva::SkeletonCache::getInstance().read(row.name, spine.SkeletonFile(), spine.AtlasFile()));
        }
    }

    // The only map on which the king lantern may switch the background's darkness.
    static void GoToLanternMap() {
        GoToMap(EnumMap::KingAngler);
        EmptySea();
    }

    static PlayerClass& MainSeat() { return *Player[MainPlayerID]; }

    static void Catch(FishClass& fish, int bet, int odds, FeverGameType game = FeverGameType::None) {
        fish.Geted(MainPlayerID, game, bet, odds, false, 0, 0);
    }

    static FishClass& Place(enumFishType type, ActionVector at = kMiddle, float heading = 0,
                            const char* path = nullptr) {
        Load(type);
        FishClass& fish = Fish.at(FishUse());
        if (!fish.Active(type, at, heading, kNoFlockGroup, nullptr, path)) {
            throw std::runtime_error(std::string("cannot place a ") + FishType[type].name);
        }
        return fish;
    }

    // -1 when the condition does not come to hold.
    static int TicksUntil(const std::function<bool()>& condition, int limit = kDefaultFrameLimit) {
        int ticks = 0;
        for (; !condition(); ++ticks) {
            if (ticks == limit) {
                return -1;
            }
            StepTicks();
        }
        return ticks;
    }

    static int TicksUntil(const FishClass& fish, FishState state, int limit = kDefaultFrameLimit) {
        return TicksUntil([&] { return fish.state == state; }, limit);
    }
};

}  // namespace GAME_VARIANT
