// The server's verdict on a salvo of a seat's auxiliary rockets, which are only then launched.
#include <utility>

#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/Network/NetworkSystem_Skill.h"
#include "Classes/Network/skill/SkillMembers.h"

namespace Tessaro {

void NetworkSystem_Skill::onGetRocketBomb(const Message& message) {
    const json::Value& data = dataOf(message);
    if (!json::Has(data, kDeadFishKey)) {
        return;
    }
    ONAUXROCKETINFO strike{.seat = SeatOf(data)};
    for (const DeadFish& fish : ReadDeadFish(data)) {
        strike.fishIds.push_back(fish.id);
        strike.fishTypes.push_back(fish.type);
        strike.odds.push_back(fish.odds);
        strike.bet = fish.bet;
    }
    handOver(SeatOf(data), [strike = std::move(strike)](SkillRecords& records) { records.rockets.push_back(strike); });
}

// A target that cannot be shown stays on the list as no fish, for which the seat is paid without a rocket.
void ApplyRocketStrike(const ONAUXROCKETINFO& strike) {
    constexpr float kUntilHitSeconds = 99999;

    std::vector<int> targets;
    for (std::size_t i = 0; i < strike.fishIds.size(); ++i) {
        const int fish = FindOrLaunchFish(strike.fishIds[i], strike.fishTypes[i]);
        if (fish >= 0) {
            Fish[fish].SetStayTime(kUntilHitSeconds);
        }
        targets.push_back(fish >= 0 ? fish : kNoFish);
    }
    Player[strike.seat]->AuxRocketActive(targets, strike.odds, strike.bet);
}

}  // namespace Tessaro
