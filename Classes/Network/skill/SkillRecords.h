// What skill messages do to fish, seats and bonus games. Game thread only; every seat in a record exists.
#pragma once

#include <vector>

#include "Classes/Game/fevergame/FeverGameType.h"

namespace GAME_VARIANT {

// In place of a server fish id.
inline constexpr int kNoServerFish = -1;

// Another seat's lock-on bullet has hit.
struct ONLOCKHITINFO {
    int seat;
    int cost;
    int fish;
};

// A seat's rockets strike these fish. The lists are equally long.
struct ONAUXROCKETINFO {
    int seat = 0;
    int bet = 0;
    std::vector<int> fishIds{};
    std::vector<int> fishTypes{};  // the server's, for a stand-in when the fish has gone
    std::vector<int> odds{};
};

// A seat has won a bonus game.
struct ONGETSKILL {
    int seat;
    int bet;
    int fish;  // the carrier
    FeverGameType type;
    int extra = 0;  // the vortex's odds, or the seconds of a drill or a flame storm
};

// One line of a bonus game's result. Its score is bet times odds.
struct ONSKILLEXPLODE {
    enum class Line {
        Catch,    // of `fish`, whose server type is `extra`
        Total,    // of the game, or of this part of it
        Finish,   // no more lines will come
        Army,     // the bomb starts march `extra`, whose first server id is `fish`
        AddTime,  // `extra` pick-ups drop at `fish`
        AddMultiply,
        PlainCredit  // for a seat that does not play the game on this screen
    };

    Line line;
    FeverGameType type;
    int seat;
    int fish = kNoServerFish;
    int bet = 0;
    int odds = 0;
    int extra = 0;
};

// The records of one drain.
struct SkillRecords {
    std::vector<ONLOCKHITINFO> lockHits;
    std::vector<ONAUXROCKETINFO> rockets;
    std::vector<ONGETSKILL> grants;
    std::vector<ONSKILLEXPLODE> results;

    // In the order of the members, whatever the order in which the messages came.
    void Apply() const;
};

// Writes the lines of one seat's game.
class ResultWriter {
public:
    using Line = ONSKILLEXPLODE::Line;

    ResultWriter(SkillRecords& records, int seat, FeverGameType type)
        : m_lines(records.results), m_seat(seat), m_type(type) {}

    void Catch(int fish, int bet, int odds, int serverType = 0) { Write(Line::Catch, fish, bet, odds, serverType); }
    void Total(int score) { Write(Line::Total, kNoServerFish, 1, score, 0); }
    void Finish() { Write(Line::Finish, kNoServerFish, 0, 0, 0); }
    void Army(int march, int firstFish) { Write(Line::Army, firstFish, 0, 0, march); }
    void PickUps(Line kind, int count, int atFish) { Write(kind, atFish, 0, 0, count); }
    void PlainCredit(int amount) { Write(Line::PlainCredit, kNoServerFish, 1, amount, 0); }

private:
    void Write(Line line, int fish, int bet, int odds, int extra) {
        m_lines.push_back({line, m_type, m_seat, fish, bet, odds, extra});
    }

    std::vector<ONSKILLEXPLODE>& m_lines;
    int m_seat;
    FeverGameType m_type;
};

// The pool index of the fish that swims under that server id. When it has gone, that of a new fish of the server type
// just off the screen; negative when none can be launched.
[[nodiscard]] int FindOrLaunchFish(int serverId, int serverType);

// Exists in the second variant only.
void ApplyRocketStrike(const ONAUXROCKETINFO& strike);

}  // namespace GAME_VARIANT
