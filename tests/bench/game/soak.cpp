// Long play against the table server, which must leave the process holding no more than it did early on. Prints its
// figures, and fails when one grows or a credit differs from the server's.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <malloc.h>

#include "Classes/Game/weapon.h"
#include "platform/engine/graphics/TextureCache.h"
#include "tests/support/game/OnlineGameTest.h"

namespace GAME_VARIANT {
namespace {

using desktop::FishTable;

// A tour of the four maps takes 624 seconds, so these make a good hour.
constexpr int kTours = 6;
constexpr int kHourSeconds = 3600;
constexpr int kLaunches = 50;
// Pools and caches fill during these; the last of them is what the later ones are held to.
constexpr int kWarmUpTours = 2;
constexpr int kWarmUpLaunches = 10;

// A step is one exchange with the server and these ticks. Every other seat fires once in two steps.
constexpr int kTicksPerStep = 6;
constexpr int kStepsPerShot = 2;
constexpr int kShotsPerHit = 4;
constexpr int kGuestBet = 1;
constexpr int kStepsPerPress = 60;
constexpr int kLongestSettlingSteps = 1200;
constexpr int kAfterglowSteps = 100;
constexpr ActionVector kScreenSize{1136, 640};
constexpr long kKilobyte = 1024;

long CountEntries(const char* folder) {
    return std::distance(std::filesystem::directory_iterator(folder), {});
}

long HeapKilobytes() {
    const auto heap = mallinfo2();
    return static_cast<long>(heap.uordblks + heap.hblkhd) / kKilobyte;
}

// Without the record that the server, which shares this process, keeps of what it has received.
long GameKilobytes(OnlineGameTest& test) {
    const long whole = HeapKilobytes();
    const auto copyOfRecord = test.Server().Socket().Received();
    return whole - (HeapKilobytes() - whole);
}

struct Gauge {
    const char* name;
    long allowedGrowth;
    long (*read)(OnlineGameTest&);
};

constexpr std::array<Gauge, 5> kGauges{{
    {"heap KB", 512, GameKilobytes},
    {"threads", 0, [](OnlineGameTest&) { return CountEntries("/proc/self/task"); }},
    {"files", 0, [](OnlineGameTest&) { return CountEntries("/proc/self/fd"); }},
    {"slots", 0, [](OnlineGameTest&) -> long { return GameTest::CountUsedActionSlots(); }},
    {"textures", 0, [](OnlineGameTest&) { return static_cast<long>(morva::TextureCache::getInstance().size()); }},
}};

class Soak : public OnlineGameTest {
protected:
    Soak() { OpenTable(); }

    // Only seat 0 is left for the game.
    void OpenTable() {
        NewServer(desktop::FishServer::Life::Scripted);
        Server().WithTable([](FishTable& table) {
            for (int seat = 1; seat < kSeatCount; ++seat) {
                table.Sit({.name = "Guest", .bet = kGuestBet}, seat);
            }
        });
    }

    // One press and its release, which is what fires a crab gun.
    void Fire() {
        TouchAt(morva::TouchPhase::Began, kScreenSize.x / 2, kScreenSize.y / 2);
        for (int step = 0; step < kStepsPerPress; ++step) {
            if (++m_steps % kStepsPerShot == 0) {
                Server().WithTable(FireOtherSeats);
            }
            Step();
        }
        TouchAt(morva::TouchPhase::Ended, kScreenSize.x / 2, kScreenSize.y / 2);
        Step();
    }

    void FireThroughAllMaps() {
        const auto isOnFirstMap = [this] { return Server().WithTable(&MapOf) == FishTable::kFirstMap; };
        while (isOnFirstMap()) {
            Fire();
        }
        while (!isOnFirstMap()) {
            Fire();
        }
    }

    void SettleAccounts() {
        for (int step = 0; step < kLongestSettlingSteps && !IsSettled(); ++step) {
            Step();
        }
        std::printf("credits here/there at %d s:", ServerSeconds());
        for (int seat = 0; seat < kSeatCount; ++seat) {
            std::printf("  %d/%d", Player[seat]->credit, CreditAtServer(seat));
        }
        std::puts("");
        EXPECT_TRUE(IsSettled()) << "a credit differs, or a bonus game does not end";
    }

    // The clock stands still, so that the server sends nothing new while the last effects end.
    void ClearTheSea() {
        for (int step = 0; step < kAfterglowSteps; ++step) {
            FishKillAll();
            // With nothing to hit, bullets would bounce for ever.
            for (int seat = 0; seat < kSeatCount; ++seat) {
                WeaponPlayerCelar(seat);
            }
            for (int tick = 0; tick < kTicksPerStep; ++tick) {
                director().runFrame(kTickSeconds);
            }
            Exchange();
        }
    }

    int ServerSeconds() {
        return Server().WithTable([](FishTable& table) { return table.Time(); });
    }

    void Measure(const char* roundName, int round, int warmUpRounds) {
        std::printf("%s %d:", roundName, round);
        std::array<long, kGauges.size()> figures{};
        for (std::size_t i = 0; i < kGauges.size(); ++i) {
            figures[i] = kGauges[i].read(*this);
            std::printf("  %s %ld", kGauges[i].name, figures[i]);
        }
        std::puts("");
        if (round <= warmUpRounds) {
            m_baseline = figures;
        }
        for (std::size_t i = 0; i < kGauges.size(); ++i) {
            EXPECT_LE(figures[i], m_baseline[i] + kGauges[i].allowedGrowth) << kGauges[i].name;
        }
        EXPECT_THAT(TakeFaults(), testing::IsEmpty());
    }

private:
    static int MapOf(const FishTable& table) { return table.Map(); }

    // A seat holds its fire during its bonus game.
    static void FireOtherSeats(FishTable& table) {
        std::vector<int> targets;
        for (const auto& [id, fish] : table.AllFish()) {
            if (const FishClass* shown = FindFish(id); shown != nullptr && shown->state == FishState::Swimming) {
                targets.push_back(id);
            }
        }
        for (const int seat : table.TakenSeats()) {
            if (seat == MainPlayerID || Player[seat]->feverGameCnt != 0 || !table.PlayerAt(seat).rounds.empty()) {
                continue;
            }
            const int aimX = table.Random(0, static_cast<int>(kScreenSize.x));
            table.Shoot(seat, "0", kGuestBet, aimX, static_cast<int>(kScreenSize.y / 2));
            if (!targets.empty() && table.Random(1, kShotsPerHit) == 1) {
                const int target = targets[table.Random(0, static_cast<int>(targets.size()) - 1)];
                table.Broadcast("weapon", "w2", table.JudgeHit(seat, kGuestBet, target));
            }
        }
    }

    void Step() {
        StepTicks(kTicksPerStep);
        Exchange();
    }

    int CreditAtServer(int seat) {
        return Server().WithTable([seat](FishTable& table) { return table.PlayerAt(seat).credit; });
    }

    bool IsSettled() {
        return FishCheckLaunch() && Server().WithTable([](FishTable& table) {
            return std::ranges::all_of(table.TakenSeats(), [&](int seat) {
                const FishTable::Player& booked = table.PlayerAt(seat);
                return booked.rounds.empty() && Player[seat]->feverGameCnt == 0 &&
                       Player[seat]->credit == booked.credit;
            });
        });
    }

    int m_steps = 0;
    std::array<long, kGauges.size()> m_baseline{};
};

TEST_F(Soak, AnHourWithFourSeatsFiring) {
    ASSERT_NO_FATAL_FAILURE(StartOnlineGame());
    for (int tour = 1; tour <= kTours; ++tour) {
        FireThroughAllMaps();
        SettleAccounts();
        ClearTheSea();
        Measure("tour", tour, kWarmUpTours);
    }
    EXPECT_GE(ServerSeconds(), kHourSeconds) << "the tours have grown shorter than an hour";
}

TEST_F(Soak, FiftyLaunchesAndExits) {
    for (int launch = 1; launch <= kLaunches; ++launch) {
        ASSERT_NO_FATAL_FAILURE(StartOnlineGame());
        Fire();
        SettleAccounts();
        ASSERT_NO_FATAL_FAILURE(LeaveGame());
        OpenTable();
        Measure("launch", launch, kWarmUpLaunches);
    }
}

}  // namespace
}  // namespace GAME_VARIANT

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
