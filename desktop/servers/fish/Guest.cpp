#include <array>
#include <iterator>
#include <optional>

#include "desktop/servers/fish/FishServer.h"
#include "desktop/servers/fish/Rules.h"

namespace desktop {
namespace {

constexpr int kWantedSeat = 3;
// Each visit comes under one of these names.
constexpr std::array kNames{"Marlin", "Coral", "Nautilus", "Pearl", "Skipper", "Tidewater"};
constexpr int kAwaySeconds = 10;
constexpr int kStaySeconds = 60;

// The guest aims at this part of the screen, in its units.
constexpr int kAimLeft = 150;
constexpr int kAimRight = 900;
constexpr int kAimTop = 200;
constexpr int kAimBottom = 450;

class Guest {
public:
    void operator()(FishTable& table) {
        ++m_second;
        if (m_second == kAwaySeconds) {
            const auto name = kNames.at(static_cast<std::size_t>(table.Random(0, int{kNames.size()} - 1)));
            m_seat = table.Sit({.name = name}, kWantedSeat);
        } else if (m_second == kAwaySeconds + kStaySeconds) {
            Leave(table);
        } else if (m_seat) {
            Shoot(table, *m_seat);
        }
    }

private:
    void Leave(FishTable& table) {
        if (m_seat) {
            table.Leave(*m_seat);
        }
        *this = {};
    }

    // Each bullet is judged as soon as it is fired, so one id serves them all.
    static constexpr char kBullet[] = "0";

    // The server does not know where the fish are, so the bullet counts as a hit on any of them.
    static void Shoot(FishTable& table, int seat) {
        if (table.AllFish().empty()) {
            return;
        }
        const int aimX = table.Random(kAimLeft, kAimRight);
        if (!table.Shoot(seat, kBullet, table.PlayerAt(seat).bet, aimX, table.Random(kAimTop, kAimBottom))) {
            return;
        }
        const auto target =
            std::next(table.AllFish().begin(), table.Random(0, static_cast<int>(table.AllFish().size()) - 1));
        if (const auto verdict = table.JudgeBullet(seat, kBullet, target->first)) {
            table.Broadcast("weapon", "w2", *verdict);
        }
    }

    int m_second = 0;
    std::optional<int> m_seat;
};

}  // namespace

void AddGuest(FishServer& server) {
    server.EverySecond(Guest());
}

}  // namespace desktop
