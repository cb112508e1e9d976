/*
 * Keeps the state of one table, its seats, credits, bullets and fish, and tells the seated clients
 * of changes. A shot is staked in Shoot through TakeBet and its bullet remembered until
 * JudgeBullet spends it, while a lock-on shot is staked and judged in one call. Both end in
 * JudgeHit, which rolls for the fish, takes a caught one off the table and either pays the seat or
 * runs the fish's prize. Nothing here locks, so callers must hold the table, as
 * FishServer::WithTable does.
 */
#include "desktop/servers/fish/FishTable.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <vector>

#include "desktop/servers/ServerLimits.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace desktop {
namespace {

// The table's clock reads as the local time of UTC+8.
constexpr std::chrono::hours kZoneOffset{8};
// What the table pays back in the long run, of every hundred coins that hit a fish.
constexpr int kReturnPercent = 96;
constexpr int kPercent = 100;

constexpr int kAllFishLeaveEvent = 17;
// The event that starts the change to each map, from the first map on.
constexpr std::array kChangeEvents{2503, 2504, 2502, 2501};

// Whole seconds since the Unix epoch, moved on by 28800 for the zone. This is wall time, unlike
// Time(), which counts from the table's opening.
std::int64_t Timestamp() {
    return std::chrono::floor<std::chrono::seconds>(morva::Clock::wall().time_since_epoch() + kZoneOffset).count();
}

// Callers do their sums in 64 bits and narrow them here, so a credit stops at its limits instead
// of wrapping: 5 less 10 gives 0, and the largest int plus 100 stays the largest int.
int Settled(std::int64_t credit) {
    return static_cast<int>(std::clamp<std::int64_t>(credit, 0, std::numeric_limits<int>::max()));
}

// The member "9" is on the clock of Time(), the same one that Describe sends as "13".
json::ObjectBuilder DescribeEntry(int id, const FishTable::Fish& fish) {
    json::ObjectBuilder entry;
    entry.Add("1", id).Add("2", fish.type).Add("3", fish.x).Add("4", fish.y).Add("5", fish.angle);
    entry.Add("6", fish.subtype).Add("7", 0).Add("8", 1).Add("9", fish.spawnTime);
    return entry;
}

// The choices that keep a fish on the same course at every seat. Each type reads only those that it needs.
json::ObjectBuilder DescribeParameters(int id) {
    // The three lowest bits of the id, so that nothing has to be stored and a client that asks
    // later gets the same choices: id 6 gives 0, 1, 1.
    const std::array turning{id % 2, id / 2 % 2, id / 4 % 2};
    json::ObjectBuilder parameters;
    parameters.Add("turning", turning).Add("inflated", std::span<const int>()).Add("init", 0);
    return parameters;
}

}  // namespace

// With a fixed seed, the same calls in the same order give the same rolls.
FishTable::FishTable()
    : m_mostBulletIdBytes(ServerLimits::Read().bulletIdBytes),
      m_random(morva::fixedRandomSeed().value_or(std::random_device()())) {}

int FishTable::Time() const {
    return static_cast<int>(std::chrono::floor<std::chrono::seconds>(morva::Clock::steady() - m_opened).count());
}

// Both ends can come up; `minimum` must not exceed `maximum`.
int FishTable::Random(int minimum, int maximum) {
    return std::uniform_int_distribution(minimum, maximum)(m_random);
}

// Seats that the server plays have no peer and are passed over.
void FishTable::Broadcast(std::string_view system, std::string_view command, const json::Value& data) const {
    const std::string text = json::Write(data);
    for (const auto& player : m_seats) {
        if (player && player->peer) {
            player->peer->Push(system, command, text);
        }
    }
}

// Looks from the wanted seat upwards and wraps round: with four seats, a wish for seat 3 when it
// is taken tries 0, 1 and 2. Gives nothing when all are taken.
std::optional<int> FishTable::Sit(Player player, int wantedSeat) {
    for (int step = 0; step < kSeatCount; ++step) {
        const int seat = (std::clamp(wantedSeat, 0, kSeatCount - 1) + step) % kSeatCount;
        if (m_seats[seat]) {
            continue;
        }
        // A client asks for the seats once it has loaded, so it is left out of the news of its own arrival.
        const auto peer = std::exchange(player.peer, nullptr);
        // Ids only count up, so a newcomer in a vacated seat is not mistaken for the one who left.
        player.id = ++m_lastPlayerId;
        m_seats[seat] = std::move(player);
        Broadcast("fish_player", "update_player", DescribePlayers());
        m_seats[seat]->peer = peer;
        return seat;
    }
    return std::nullopt;
}

// The seat is emptied first, so the one who leaves is not sent the news. The player's credit,
// bullets and rounds go with it, so a credit that is still to be booked must be read before this
// call.
void FishTable::Leave(int seat) {
    m_seats.at(seat).reset();
    Broadcast("dero_zururi", "leave_table", json::ObjectBuilder().Add("seat", seat).Add("reserve", false));
}

// Compares the connection's identity, not its contents; a seat that the server plays never
// matches.
std::optional<int> FishTable::SeatOf(const TableServer::Peer& peer) const {
    for (int seat = 0; seat < kSeatCount; ++seat) {
        if (m_seats[seat] && m_seats[seat]->peer.get() == &peer) {
            return seat;
        }
    }
    return std::nullopt;
}

std::vector<int> FishTable::TakenSeats() const {
    std::vector<int> seats;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        if (m_seats[seat]) {
            seats.push_back(seat);
        }
    }
    return seats;
}

std::vector<int> FishTable::SeatsStakedSince(int second) const {
    std::vector<int> seats = TakenSeats();
    std::erase_if(seats, [&](int seat) {
        const Player& player = *m_seats[seat];
        // A stakedBet of 0 marks a seat that has not staked. The time alone could not tell: 10
        // seconds after opening, a window of 30 starts at -20, and a stakedAt of 0 would pass.
        return player.stakedBet == 0 || player.stakedAt < second;
    });
    return seats;
}

// Seats that the server plays do not count, so the server's timers rest when only those are left.
bool FishTable::HasClients() const {
    return std::ranges::any_of(m_seats, [](const auto& player) { return player && player->peer; });
}

json::ObjectBuilder FishTable::DescribePlayers() const {
    json::ObjectBuilder players;
    for (int seat = 0; seat < kSeatCount; ++seat) {
        if (const auto& player = m_seats[seat]) {
            const std::string id = std::to_string(player->id);
            json::ObjectBuilder entry;
            entry.Add("seat", seat).Add("vip_lv", 1).Add("name", player->name).Add("id", id);
            entry.Add("coin", player->credit).Add("bet_value", player->bet);
            players.Add(id, entry.Add("weapon", player->gun).Add("auto", player->autoFire));
        }
    }
    json::ObjectBuilder description;
    description.Add("players", players);
    return description;
}

void FishTable::Charge(int seat, int amount) {
    PlayerAt(seat).credit = Settled(std::int64_t{PlayerAt(seat).credit} - amount);
}

void FishTable::Pay(int seat, int amount) {
    PlayerAt(seat).credit = Settled(std::int64_t{PlayerAt(seat).credit} + amount);
}

// Any spawnTime that the caller set is overwritten.
int FishTable::Spawn(Fish fish) {
    fish.spawnTime = Time();
    const int id = ++m_lastFishId;
    m_fish[id] = fish;
    Broadcast("fish", "f1", Describe({{id, fish}}).Add("10", "11"));
    return id;
}

// The map is ordered by id and ids count up, so the oldest fish come first.
std::vector<int> FishTable::PlainFish() const {
    std::vector<int> ids;
    for (const auto& [id, fish] : m_fish) {
        if (!fish.prize) {
            ids.push_back(id);
        }
    }
    return ids;
}

json::ObjectBuilder FishTable::DescribeFish() const {
    return Describe(m_fish);
}

// The lists "11" and "15" run in parallel: the same position in both means the same fish.
json::ObjectBuilder FishTable::Describe(const std::map<int, Fish>& fish) const {
    std::vector<json::ObjectBuilder> entries;
    std::vector<json::ObjectBuilder> parameters;
    for (const auto& [id, one] : fish) {
        entries.push_back(DescribeEntry(id, one));
        parameters.push_back(DescribeParameters(id));
    }
    json::ObjectBuilder description;
    description.Add("timestamp", Timestamp()).Add("13", Time()).Add("11", entries).Add("15", parameters);
    return description;
}

// Takes the stake only when every check passes; a refusal changes nothing. A credit equal to the
// bet is enough and leaves 0. The bet and time noted here are what SeatsStakedSince and
// OfferToPlayers go by.
bool FishTable::TakeBet(int seat, int bet, std::string_view request) {
    const Player& player = PlayerAt(seat);
    const char* cause = nullptr;
    if (std::ranges::count(kBets, bet) == 0) {
        cause = "it is not one of the table's bets";
    } else if (bet != player.bet) {
        cause = "it is not the seat's bet";
    } else if (bet > player.credit) {
        cause = "the seat's credit does not cover it";
    } else {
        Charge(seat, bet);
        PlayerAt(seat).stakedBet = bet;
        PlayerAt(seat).stakedAt = Time();
        return true;
    }
    morva::log("table: refused the %.*s of seat %d at a bet of %d (the seat's is %d, its credit %d): %s",
               static_cast<int>(request.size()), request.data(), seat, bet, player.bet, player.credit, cause);
    return false;
}

bool FishTable::Shoot(int seat, const std::string& bullet, int bet, int aimX, int aimY) {
    // Checked before the bet is taken, so a refused shot costs nothing.
    if (bullet.size() > m_mostBulletIdBytes) {
        morva::log(
            "table: refused the shot of seat %d: its bullet's id of %zu bytes is longer than "
            "servers.maxBulletIdBytes (%zu)",
            seat, bullet.size(), m_mostBulletIdBytes);
        return false;
    }
    if (!TakeBet(seat, bet, "shot")) {
        return false;
    }
    std::vector<Bullet>& inFlight = PlayerAt(seat).bulletsInFlight;
    // A client gives a new bullet the id of one that has gone.
    std::erase_if(inFlight, [&](const Bullet& flying) { return flying.id == bullet; });
    // The oldest bullet makes room for the new one. Its stake is not given back, and a later
    // verdict on it is refused.
    if (inFlight.size() >= kMostBulletsInFlight) {
        inFlight.erase(inFlight.begin());
    }
    inFlight.push_back({bullet, bet});
    Broadcast("weapon", "w1",
              json::ObjectBuilder().Add("1", bullet).Add("2", seat).Add("9", bet).Add("4", aimX).Add("5", aimY));
    return true;
}

std::optional<json::ObjectBuilder> FishTable::JudgeBullet(int seat, const std::string& bullet, int fishId) {
    std::vector<Bullet>& inFlight = PlayerAt(seat).bulletsInFlight;
    const auto found = std::ranges::find(inFlight, bullet, &Bullet::id);
    if (found == inFlight.end()) {
        morva::log("table: refused the verdict on a bullet of seat %d: the seat has no such bullet in flight", seat);
        return std::nullopt;
    }
    // The hit counts at the bet that was staked, even if the seat has changed its bet since. It is
    // copied because erasing the bullet invalidates `found`, and the bullet goes before the
    // judging so that it gets one verdict only.
    const int bet = found->bet;
    inFlight.erase(found);
    return JudgeHit(seat, bet, fishId);
}

// The stake is taken before the fish is looked up, so a shot at a fish that has gone still costs
// the bet.
std::optional<json::ObjectBuilder> FishTable::JudgeLockHit(int seat, int bet, int fishId) {
    if (!TakeBet(seat, bet, "lock-on shot")) {
        return std::nullopt;
    }
    return JudgeHit(seat, bet, fishId);
}

// The chance is 96 in 100 times the odds. At odds of 8 that is 96 of 800, or 12%, and 8 times the
// bet at 12% returns 96% of it. Odds below 1 count as 1, which keeps the range valid. The number
// is drawn even when a fixed verdict overrides it.
bool FishTable::Roll(int odds) {
    return m_fixedVerdict.value_or(Random(1, std::max(odds, 1) * kPercent) <= kReturnPercent);
}

// A fish that has gone or gets away still yields a verdict, with nothing in "8".
json::ObjectBuilder FishTable::JudgeHit(int seat, int bet, int fishId) {
    json::ObjectBuilder caught;
    if (const auto target = m_fish.find(fishId); target != m_fish.end() && Roll(target->second.odds)) {
        // Taken out of the map before its prize runs, so that the callback may change the fish on
        // the table while its own function stays alive in this local, and so that no fish is
        // caught twice.
        const Fish fish = std::move(m_fish.extract(target).mapped());
        if (fish.prize) {
            // A prize is not listed among the caught fish, and no coins are paid for it here.
            fish.prize(*this, seat, bet, fishId);
        } else {
            const int win = Settled(std::int64_t{bet} * fish.odds);
            Pay(seat, win);
            caught.Add(std::to_string(fishId), json::ObjectBuilder().Add("10", fish.odds).Add("11", win));
        }
    }
    json::ObjectBuilder verdict;
    // The credit is read last, so that it includes the win.
    verdict.Add("2", seat).Add("9", bet).Add("3", PlayerAt(seat).credit).Add("8", caught);
    return verdict;
}

void FishTable::Announce(int scriptEvent) const {
    Broadcast("fish", "f6", json::ObjectBuilder().Add("2", scriptEvent));
}

void FishTable::StartMapChange() {
    // After the last map comes the first: from index 3, (3 + 1) % 4 gives 0, whose event is 2503.
    // The number of events sets the number of maps.
    const auto next = static_cast<std::size_t>(m_map - kFirstMap + 1) % kChangeEvents.size();
    m_map = kFirstMap + static_cast<int>(next);
    // Uncaught carriers go too, so the next offer spawns a new one. Bullets stay in flight, but a
    // verdict on one aimed at a cleared fish catches nothing.
    m_fish.clear();
    Announce(kAllFishLeaveEvent);
    Announce(kChangeEvents[next]);
}

}  // namespace desktop
