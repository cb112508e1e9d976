#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/servers/TableServer.h"
#include "platform/engine/Clock.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {

class BonusRound;

// What a stand-in fish table knows: who sits where with what credit, which fish swim and which map is on. Every change
// is told to the seated clients. Its server lets in one thread at a time.
class FishTable {
public:
    static constexpr int kSeatCount = 4;
    static constexpr int kStartCredit = 100000;
    static constexpr std::array kBets{1, 5, 10, 50, 100, 250, 500, 1000};
    static constexpr int kFirstMap = 2001;
    // The script spawns no fish beyond this many on the table.
    static constexpr std::size_t kMostFishSwimming = 60;
    // Beyond this many bullets that await their verdicts, a seat forgets the oldest: a client reuses the ids of its
    // bullets, of which it keeps fewer in flight.
    static constexpr std::size_t kMostBulletsInFlight = 100;

    // A bullet that has been paid for and not yet judged.
    struct Bullet {
        std::string id;  // the client's
        int bet = 0;     // that it was fired at
    };

    struct Player {
        std::string name;
        std::shared_ptr<TableServer::Peer> peer = nullptr;  // null for one whom the server plays
        int id = 0;                                         // given by Sit()
        int credit = kStartCredit;
        int bet = 10;
        int gun = 0;
        bool autoFire = false;
        std::vector<std::shared_ptr<BonusRound>> rounds{};  // the bonus games that are not yet scored
        std::string account{};   // the platform account whose coins it plays; empty for the house's credit
        int synced = 0;          // the coins that the account holds for the seat
        std::uint64_t hold = 0;  // that hold; 0 for none
        std::vector<Bullet> bulletsInFlight{};  // the oldest first
        int stakedBet = 0;                      // of the seat's latest stake, a shot that it paid for; 0 for none
        int stakedAt = 0;                       // the table's second of that stake
    };

    // What a carrier gives its catcher in place of coins.
    using Prize = std::function<void(FishTable& table, int seat, int bet, int carrier)>;

    // The client makes a fish enter from the edge of the screen, on the line through (x, y).
    struct Fish {
        int type = 0;
        int odds = 0;
        int x = 0;      // percent; the screen's centre is at about 24
        int y = 0;      // percent, upwards; the screen's centre is at about 76
        int angle = 0;  // degrees; 90 swims to the right
        int subtype = 0;
        int spawnTime = 0;  // given by Spawn()
        Prize prize = nullptr;
    };

    FishTable();

    // Seconds since the table opened.
    [[nodiscard]] int Time() const;
    // Both bounds are included.
    [[nodiscard]] int Random(int minimum, int maximum);
    void Broadcast(std::string_view system, std::string_view command, const json::Value& data) const;

    // ---- Seats ----

    // Takes the wanted seat, or the next free one after it. Empty when the table is full.
    std::optional<int> Sit(Player player, int wantedSeat);
    void Leave(int seat);
    [[nodiscard]] std::optional<int> SeatOf(const TableServer::Peer& peer) const;
    // Throws std::bad_optional_access for an empty seat.
    [[nodiscard]] Player& PlayerAt(int seat) { return m_seats.at(seat).value(); }
    [[nodiscard]] std::vector<int> TakenSeats() const;
    // Those that have staked since that second of the table's clock.
    [[nodiscard]] std::vector<int> SeatsStakedSince(int second) const;
    [[nodiscard]] bool HasClients() const;
    [[nodiscard]] json::ObjectBuilder DescribePlayers() const;
    // These only keep the books: each client works the same change out from the message that causes it.
    void Charge(int seat, int amount);
    void Pay(int seat, int amount);

    // ---- Fish ----

    // Gives the fish's id.
    int Spawn(Fish fish);
    void Remove(int id) { m_fish.erase(id); }
    [[nodiscard]] const std::map<int, Fish>& AllFish() const { return m_fish; }
    // The ids of the fish that carry no prize, the oldest first.
    [[nodiscard]] std::vector<int> PlainFish() const;
    [[nodiscard]] json::ObjectBuilder DescribeFish() const;

    // ---- Shots ----

    // A seat fires at its own bet, which is one of kBets, and only what its credit covers. A refused request changes
    // nothing and is named in a log line.

    // Charges the seat for the bullet and tells the clients of it. False when it is refused, as also for a bullet whose
    // id is longer than servers.maxBulletIdBytes: every seat would be sent the id, and its own would keep it.
    bool Shoot(int seat, const std::string& bullet, int bet, int aimX, int aimY);
    // The verdict on a bullet that the seat fired and that has not been judged, at the bet that it was fired at.
    // Empty, and refused, for any other.
    [[nodiscard]] std::optional<json::ObjectBuilder> JudgeBullet(int seat, const std::string& bullet, int fishId);
    // A lock-on bullet, which is not reported when it is fired, is charged as it is judged. Empty when it is refused.
    [[nodiscard]] std::optional<json::ObjectBuilder> JudgeLockHit(int seat, int bet, int fishId);
    // Whether a hit catches a fish of those odds.
    [[nodiscard]] bool Roll(int odds);
    // Rolls for the fish, and pays for it when it is caught. Gives the members that tell the verdict. It neither
    // checks nor charges the bet: the judges above do.
    [[nodiscard]] json::ObjectBuilder JudgeHit(int seat, int bet, int fishId);
    // Replaces the roll: every hit catches, or none does.
    void FixVerdicts(bool caught) { m_fixedVerdict = caught; }

    // ---- Maps, by the server's codes ----

    [[nodiscard]] int Map() const { return m_map; }
    void Announce(int scriptEvent) const;
    // Sends the fish away and starts the change to the next map; FinishMapChange lets the clients end it.
    void StartMapChange();
    void FinishMapChange() const { Announce(m_map); }

private:
    [[nodiscard]] json::ObjectBuilder Describe(const std::map<int, Fish>& fish) const;
    // Charges the bet when the seat may fire at it; otherwise logs why not, naming the request.
    [[nodiscard]] bool TakeBet(int seat, int bet, std::string_view request);

    const std::size_t m_mostBulletIdBytes;  // read when the table opens
    morva::Clock::SteadyTime m_opened = morva::Clock::steady();
    std::mt19937 m_random;
    std::array<std::optional<Player>, kSeatCount> m_seats;
    int m_lastPlayerId = 1000;
    std::map<int, Fish> m_fish;
    int m_lastFishId = 0;
    std::optional<bool> m_fixedVerdict;
    int m_map = kFirstMap;
};

}  // namespace desktop
