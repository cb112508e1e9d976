#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "desktop/servers/fish/FishServer.h"

namespace desktop {

// How often a client's game lets its seat make one kind of move in a bonus game, and how many it makes in all.
struct Pace {
    static constexpr int kTicksPerSecond = 60;  // of the clients' games

    int ticksApart;  // at least, between two moves
    int most;        // in the whole game
};

// Whether the game could have made one move more than the `taken` ones by `seconds` of the server's after its first.
// Those seconds are whole: the time since the first is less than one more.
[[nodiscard]] bool WithinPace(const Pace& pace, int taken, int seconds);

// The moves of one kind that a seat has made in a round, counted against the game's pace.
class PacedMoves {
public:
    // Counts one more move at the round's second `age`; false, counting none, when the game could not have made it.
    [[nodiscard]] bool Take(const Pace& pace, int age);

private:
    int m_taken = 0;
    int m_firstAge = 0;
};

// The server's side of one seat's bonus game, from the grant, which its constructor sends, to the last result. For a
// player whom the server plays, it also makes the moves. Its times follow the pace of the clients' shows.
class BonusRound {
public:
    struct Terms {
        FishTable& table;
        FishGame game;
        int seat;
        int bet;
        int carrier;
        std::string_view grant;  // the commands
        std::string_view result;
    };

    virtual ~BonusRound() = default;

    [[nodiscard]] bool IsOver() const { return m_over || m_age > kAbandonedSeconds; }
    // Once a second.
    void Age() { OnSecond(++m_age); }
    // A request of the seat. False when it is not for this game.
    virtual bool Hear(std::string_view /*command*/, const json::Value& /*data*/) { return false; }

protected:
    // Fish that have been taken off the table, in both forms in which results list them.
    struct Haul {
        std::vector<int> fish;
        std::vector<int> odds;
        json::ObjectBuilder byId;
        int totalOdds = 0;
    };

    explicit BonusRound(const Terms& terms) : m_terms(terms) {}

    virtual void OnSecond(int /*age*/) {}
    // Seconds since the grant.
    [[nodiscard]] int Seconds() const { return m_age; }

    [[nodiscard]] bool IsPlayedByServer() const { return !m_terms.table.PlayerAt(m_terms.seat).peer; }
    // The server does not know where the fish are, so its own choice is the oldest.
    [[nodiscard]] std::vector<int> PickFish(std::size_t most) const;
    // A request's list of fish, or its one fish.
    [[nodiscard]] static std::vector<int> ReadFish(const json::Value& fish);
    // The first `most` different fish of a request's list, which is all that a blast holds, each once. The rest are
    // refused, with a line.
    [[nodiscard]] std::vector<int> ReadBlastFish(std::string_view command, const json::Value& fish,
                                                 std::size_t most) const;
    // The one fish that a touch reports: the first, should the request list more.
    [[nodiscard]] static std::vector<int> ReadTouchedFish(const json::Value& fish);
    // Each of the fish that carries no prize is caught about once in `chance` times.
    [[nodiscard]] Haul Catch(std::span<const int> fish, int chance = 1) const;

    // The members "seat" and "bet".
    [[nodiscard]] json::ObjectBuilder Message() const;
    void Tell(std::string_view command, const json::Value& data) const;
    // Tells of a shot at the point that the data holds under those names.
    void TellShot(std::string_view command, const json::Value& data, std::string_view x, std::string_view y) const;
    // A point to shoot at, under those names.
    [[nodiscard]] json::ObjectBuilder Aim(std::string_view x, std::string_view y) const;
    // Pays the bet that many times.
    void Pay(int odds) const { m_terms.table.Pay(m_terms.seat, Worth(odds)); }
    [[nodiscard]] int Worth(int odds) const { return m_terms.bet * odds; }
    void End() { m_over = true; }
    // Logs that the seat's request of that name was not taken, and why.
    void Refuse(std::string_view command, const char* cause) const;

    const Terms m_terms;

private:
    // A client on whose screen the carrier had gone never plays its round.
    static constexpr int kAbandonedSeconds = 90;

    int m_age = 0;
    bool m_over = false;
};

}  // namespace desktop
