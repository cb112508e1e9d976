// The bonus games that a seat only watches: the server picks their fish, at once or on its clock.
#include <algorithm>
#include <array>

#include "desktop/servers/fish/BonusRounds.h"

namespace desktop {
namespace {

// One link a second, since a client drops a link that it has not begun to show when the next comes.
class Flash final : public BonusRound {
public:
    explicit Flash(const Terms& terms) : BonusRound(terms) { Tell(terms.grant, Message().Add("id", terms.carrier)); }

private:
    static constexpr int kFirstLinkSecond = 2;
    static constexpr int kLastLinkSecond = 6;

    void OnSecond(int age) override {
        if (age < kFirstLinkSecond) {
            return;
        }
        const Haul link = Catch(PickFish(1));
        m_totalOdds += link.totalOdds;
        const bool continues = age < kLastLinkSecond && !link.fish.empty();
        Tell(
            m_terms.result,
            Message().Add("total_win", Worth(m_totalOdds)).Add("continue", continues).Add("fish_dead_dict", link.byId));
        if (!continues) {
            Pay(m_totalOdds);
            End();
        }
    }

    int m_totalOdds = kLobsterOdds;
};

// Takes every fish of the carrier's type.
class Vortex final : public BonusRound {
public:
    explicit Vortex(const Terms& terms) : BonusRound(terms) {
        std::vector<int> lobsters = terms.table.PlainFish();
        std::erase_if(lobsters, [&](int id) { return terms.table.AllFish().at(id).type != kLobster; });
        std::vector<int> fish = Catch(lobsters).fish;
        fish.push_back(terms.carrier);
        Tell(terms.grant, Message().Add("odds", kLobsterOdds).Add("fish", fish));
        Pay(kLobsterOdds * static_cast<int>(fish.size()));
        End();
    }
};

// The thunder dragon and the kings that raise a multiplier step by step, and then strike.
class Multiplier final : public BonusRound {
public:
    explicit Multiplier(const Terms& terms) : BonusRound(terms), m_multiplier(terms.table.Random(kLowest, kHighest)) {
        std::array<int, kSteps> steps{};
        std::ranges::generate(steps, [this, step = 0]() mutable { return std::min(++step, m_multiplier); });
        Tell(terms.grant, Message().Add("id", terms.carrier).Add("multi", steps));
    }

private:
    static constexpr int kSteps = 9;
    static constexpr int kLowest = 2;
    static constexpr int kHighest = 6;
    static constexpr int kStrikeSecond = 14;
    static constexpr int kKingOdds = 20;
    static constexpr std::size_t kMostFish = 8;

    void OnSecond(int age) override {
        if (age == kStrikeSecond) {
            const Haul haul = Catch(PickFish(kMostFish));
            const int odds = (kKingOdds + haul.totalOdds) * m_multiplier;
            Tell(m_terms.result, Message().Add("total_win", Worth(odds)).Add("fish_dead_dict", haul.byId));
            Pay(odds);
            End();
        }
    }

    const int m_multiplier;
};

class Rockets final : public BonusRound {
public:
    explicit Rockets(const Terms& terms) : BonusRound(terms) {
        constexpr std::size_t kSalvo = 4;
        const Haul haul = Catch(PickFish(kSalvo));
        Tell(terms.grant, Message().Add("fish_dead_dict", haul.byId));
        Pay(haul.totalOdds);
        End();
    }
};

}  // namespace

std::shared_ptr<BonusRound> StartFlash(const BonusRound::Terms& terms) {
    return std::make_shared<Flash>(terms);
}

std::shared_ptr<BonusRound> StartVortex(const BonusRound::Terms& terms) {
    return std::make_shared<Vortex>(terms);
}

std::shared_ptr<BonusRound> StartMultiplier(const BonusRound::Terms& terms) {
    return std::make_shared<Multiplier>(terms);
}

std::shared_ptr<BonusRound> StartRockets(const BonusRound::Terms& terms) {
    return std::make_shared<Rockets>(terms);
}

}  // namespace desktop
