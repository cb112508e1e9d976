// The bonus games in which a seat shoots or stops a wheel, and the server judges what it reports.
#include <algorithm>
#include <array>

#include "desktop/servers/fish/BonusRounds.h"

namespace desktop {
namespace {

// A blast or a beam catches about every second fish that it covers.
constexpr int kBlastChance = 2;
// The most fish that a blast covers: as many when the server plays the seat, and at most as many of what a client
// reports. The table does not know where its fish are, and the table's payouts are set for a blast of this size.
constexpr std::size_t kBlastSize = 6;

// The bomb crab and the bosses that throw bombs.
class Bomb final : public BonusRound {
public:
    explicit Bomb(const Terms& terms) : BonusRound(terms) {
        Tell(terms.grant, Message().Add(terms.game == FishGame::First ? "crab" : "bomb_fish_id", terms.carrier));
    }

    bool Hear(std::string_view command, const json::Value& data) override {
        if (command != m_terms.result) {
            return false;
        }
        if (m_reported.Take(kClientPace, Seconds())) {
            Blast(ReadBlastFish(command, json::Member(data, "fish"), kBlastSize));
        } else {
            Refuse(command, "a bomb blasts no sooner than its game lets it");
        }
        return true;
    }

private:
    static constexpr int kBlasts = 3;
    static constexpr int kFirstBlastSecond = 7;
    static constexpr int kSecondsApart = 4;
    // The quickest of the clients' bombs, the crab's and the turtle's, blast two seconds apart.
    static constexpr Pace kClientPace{.ticksApart = 2 * Pace::kTicksPerSecond, .most = kBlasts};

    void OnSecond(int age) override {
        if (IsPlayedByServer() && age == kFirstBlastSecond + m_blasts * kSecondsApart) {
            Blast(PickFish(kBlastSize));
        }
    }

    void Blast(std::span<const int> covered) {
        const Haul haul = Catch(covered, kBlastChance);
        const bool continues = ++m_blasts < kBlasts;
        json::ObjectBuilder result = Message();
        result.Add("win", Worth(haul.totalOdds)).Add("continue", continues);
        Tell(m_terms.result, result.Add("fish", haul.fish).Add("odds", haul.odds));
        Pay(haul.totalOdds);
        if (!continues) {
            End();
        }
    }

    int m_blasts = 0;
    PacedMoves m_reported;
};

// A crab that becomes the seat's gun for one shot, which ends in one blast.
class CrabGun : public BonusRound {
public:
    CrabGun(const Terms& terms, std::string_view shot, int flightSeconds, int secondsToBlast)
        : BonusRound(terms), m_shot(shot), m_blastSecond(kShotSecond + flightSeconds + secondsToBlast) {
        Tell(terms.grant, Message().Add("crab", terms.carrier).Add("time", flightSeconds));
    }

    bool Hear(std::string_view command, const json::Value& data) override {
        if (command == m_shot) {
            m_fired = true;
            TellShot(m_shot, data, "x", "y");
        } else if (command == m_terms.result && Fired(command)) {
            Blast(ReadBlastFish(command, json::Member(data, "fish"), kBlastSize));
        }
        return command == m_shot || command == m_terms.result;
    }

protected:
    static constexpr int kShotSecond = 5;

    // Whether the crab has been fired, so that a request of that name counts.
    [[nodiscard]] bool Fired(std::string_view command) const {
        if (!m_fired) {
            Refuse(command, "the crab has not been fired");
        }
        return m_fired;
    }

    void OnSecond(int age) override {
        if (IsPlayedByServer() && age == kShotSecond) {
            Hear(m_shot, Aim("x", "y"));
        } else if (IsPlayedByServer() && age == m_blastSecond) {
            Blast(PickFish(kBlastSize));
        }
    }

private:
    void Blast(std::span<const int> covered) {
        const Haul haul = Catch(covered, kBlastChance);
        json::ObjectBuilder result = Message();
        result.Add("total_win", Worth(haul.totalOdds)).Add("total_odds", haul.totalOdds);
        Tell(m_terms.result, result.Add("fish", haul.fish).Add("odds", haul.odds));
        Pay(haul.totalOdds);
        End();
    }

    const std::string_view m_shot;
    const int m_blastSecond;
    bool m_fired = false;
};

// The drill also catches fish in its flight.
class Drill final : public CrabGun {
public:
    explicit Drill(const Terms& terms) : CrabGun(terms, "sk_drill_shoot", kFlightSeconds, kFuseSeconds) {}

    bool Hear(std::string_view command, const json::Value& data) override {
        if (command != kHit) {
            return CrabGun::Hear(command, data);
        }
        if (!Fired(command)) {
            return true;
        }
        if (m_touches.Take(kTouchPace, Seconds())) {
            Hit(ReadTouchedFish(json::Member(data, "fish")));
        } else {
            Refuse(command, "a drill touches no more often than its game lets it");
        }
        return true;
    }

private:
    static constexpr std::string_view kHit = "sk_drill_hit";
    static constexpr int kFlightSeconds = 5;
    static constexpr int kFuseSeconds = 5;
    // The client's drill touches a fish at most every 10 ticks. Once its time is up it flies on to the next wall, which
    // at its speed is less than 2 s away.
    static constexpr int kTicksBetweenTouches = 10;
    static constexpr int kSecondsToAWall = 2;
    static constexpr Pace kTouchPace{
        .ticksApart = kTicksBetweenTouches,
        .most = (kFlightSeconds + kSecondsToAWall) * Pace::kTicksPerSecond / kTicksBetweenTouches,
    };

    void OnSecond(int age) override {
        if (IsPlayedByServer() && age > kShotSecond && age <= kShotSecond + kFlightSeconds) {
            Hit(PickFish(1));
        }
        CrabGun::OnSecond(age);
    }

    void Hit(std::span<const int> touched) const {
        const Haul haul = Catch(touched, kBlastChance);
        Tell(kHit, Message().Add("fish_dead_dict", haul.byId));
        Pay(haul.totalOdds);
    }

    PacedMoves m_touches;
};

// The prize is decided at the grant; a stop only tells the other seats when to show it.
class Wheel final : public BonusRound {
public:
    explicit Wheel(const Terms& terms) : BonusRound(terms) {
        // A blank leads on to the next wheel, and from the last to the jackpot.
        static constexpr std::array kOuter{0, 30, 0, 50, 0, 40, 0, 60};
        static constexpr std::array kMiddle{0, 80, 100, 0, 90, 120};
        static constexpr std::array kInner{0, 200, 300};
        constexpr int kJackpotOdds = 600;

        int odds = 0;
        for (const std::span<const int> wheel : std::to_array<std::span<const int>>({kOuter, kMiddle, kInner})) {
            if (odds == 0) {
                m_stops.push_back(terms.table.Random(0, static_cast<int>(wheel.size()) - 1));
                odds = wheel[m_stops.back()];
            }
        }
        json::ObjectBuilder grant = Message();
        grant.Add("id", terms.carrier).Add("c0", kOuter).Add("c1", kMiddle).Add("c2", kInner);
        Tell(terms.grant, grant.Add("ci", m_stops));
        Pay(odds == 0 ? kJackpotOdds : odds);
    }

    bool Hear(std::string_view command, const json::Value& /*data*/) override {
        if (command == kStop) {
            Stop();
        }
        return command == kStop;
    }

private:
    static constexpr std::string_view kStop = "sk_13";
    // A client drops a stop that comes before its wheel is up to speed.
    static constexpr int kSecondsAWheel = 17;

    void OnSecond(int age) override {
        if (IsPlayedByServer() && age % kSecondsAWheel == 0) {
            Stop();
        }
    }

    void Stop() {
        Tell(kStop, Message().Add("click", m_stopped));
        if (++m_stopped == std::ssize(m_stops)) {
            End();
        }
    }

    std::vector<int> m_stops;
    int m_stopped = 0;
};

class FlameStorm final : public BonusRound {
public:
    explicit FlameStorm(const Terms& terms) : BonusRound(terms) {
        Tell(terms.grant, json::ObjectBuilder().Add("2", terms.seat).Add("9", terms.bet).Add("15", kStormSeconds));
    }

    bool Hear(std::string_view command, const json::Value& data) override {
        if (command == kShot && m_fired.Take(FirePace(), Seconds())) {
            Fire(data);
        } else if (command == kShot) {
            Refuse(command, "the storm fires no faster and no more often than its game lets it");
        } else if (command == kHit) {
            Land(ReadTouchedFish(json::Member(data, "6")));
        }
        return command == kShot || command == kHit;
    }

private:
    static constexpr std::string_view kShot = "sk16";
    static constexpr std::string_view kHit = "sk17";
    static constexpr int kOpeningSeconds = 8;
    static constexpr int kStormSeconds = 10;
    static constexpr int kLastHitSeconds = 3;
    static constexpr int kFireballChance = 4;
    // The catches that free a pick-up.
    static constexpr int kCatchForTime = 2;
    static constexpr int kCatchForMultiply = 4;
    // The client's storm fires once every 10 ticks for as long as it lasts.
    static constexpr int kTicksBetweenFireballs = 10;

    // Its time grows with a pick-up.
    [[nodiscard]] Pace FirePace() const {
        const int stormTicks = (m_timeUp - kOpeningSeconds) * Pace::kTicksPerSecond;
        return {.ticksApart = kTicksBetweenFireballs, .most = stormTicks / kTicksBetweenFireballs};
    }

    void OnSecond(int age) override {
        if (IsPlayedByServer() && age > kOpeningSeconds && age < m_timeUp) {
            Fire(Aim("4", "5"));
            Land(PickFish(1));
        } else if (age == m_timeUp + kLastHitSeconds) {
            const int odds = m_totalOdds * m_multiple;
            Tell(m_terms.result, Message().Add("total_win", Worth(odds)).Add("multiple", m_multiple));
            Pay(odds);
            End();
        }
    }

    void Fire(const json::Value& shot) {
        ++m_fireballsInFlight;
        TellShot(kShot, shot, "4", "5");
    }

    // A fireball lands once, on the fish that it touched first.
    void Land(std::span<const int> touched) {
        if (m_fireballsInFlight == 0) {
            Refuse(kHit, "no fireball is in flight");
            return;
        }
        --m_fireballsInFlight;
        Hit(touched);
    }

    void Hit(std::span<const int> touched) {
        const Haul haul = Catch(touched, kFireballChance);
        if (haul.fish.empty()) {
            return;
        }
        m_totalOdds += haul.totalOdds;
        json::ObjectBuilder pickUps;
        if (++m_catches == kCatchForTime) {
            pickUps.Add("13001", 1);
            ++m_timeUp;
        } else if (m_catches == kCatchForMultiply) {
            pickUps.Add("13002", 1);
            ++m_multiple;
        }
        Tell(kHit, json::ObjectBuilder().Add("2", m_terms.seat).Add("8", haul.byId).Add("13", pickUps));
    }

    int m_timeUp = kOpeningSeconds + kStormSeconds;
    PacedMoves m_fired;
    int m_fireballsInFlight = 0;
    int m_catches = 0;
    int m_totalOdds = 0;
    int m_multiple = 1;
};

}  // namespace

std::shared_ptr<BonusRound> StartBomb(const BonusRound::Terms& terms) {
    return std::make_shared<Bomb>(terms);
}

std::shared_ptr<BonusRound> StartBossBomb(const BonusRound::Terms& terms) {
    return std::make_shared<Bomb>(terms);
}

std::shared_ptr<BonusRound> StartLaser(const BonusRound::Terms& terms) {
    constexpr int kSecondsToBeam = 1;
    return std::make_shared<CrabGun>(terms, "sk_electric_use", 0, kSecondsToBeam);
}

std::shared_ptr<BonusRound> StartDrill(const BonusRound::Terms& terms) {
    return std::make_shared<Drill>(terms);
}

std::shared_ptr<BonusRound> StartWheel(const BonusRound::Terms& terms) {
    return std::make_shared<Wheel>(terms);
}

std::shared_ptr<BonusRound> StartFlameStorm(const BonusRound::Terms& terms) {
    return std::make_shared<FlameStorm>(terms);
}

}  // namespace desktop
