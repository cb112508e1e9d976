// Which fish a weapon touches, and what becomes of them: a request to the server, or a roll of the dice without one.
#include <algorithm>
#include <string>

#include <boost/container/static_vector.hpp>

#include "Classes/Game/fevergame.h"
#include "Classes/Game/fish.h"
#include "Classes/Game/game.h"
#include "Classes/Game/weapon/BossWeapons.h"
#include "Classes/Game/weapon/WeaponInfo.h"
#include "Classes/Network/NetworkTool.h"
#include "platform/engine/Random.h"

namespace GAME_VARIANT {
namespace {

using FishList = boost::container::static_vector<int, kFishPoolSize>;

constexpr int kOfflineDrillSeconds = 10;
// Offline a multiplier game counts up from one to this.
constexpr int kOfflineMultipliers = 9;

// In [0, 1).
double DrawChance() {
    return static_cast<double>(morva::randomEngine()()) / 0x1p32;
}

// The game in which a woken king multiplies the prize, or None.
FeverGameType MultiplierGameOf(enumFishKind king) {
    switch (king) {
        case enumFishKind::ThunderDragon:
            return FeverGameType::ThunderDragon;
        case enumFishKind::KingCrab:
            return FeverGameType::KingCrab;
        case enumFishKind::KingTaco:
            return FeverGameType::KingTaco;
        default:
            return FeverGameType::None;
    }
}

// Takes the weapons that report everything within their range. False goes back through SendHit to
// SendNet, which reports the fault.
bool SendRange(const NetworkSystem_Skill& skills, enumWeaponType kind, std::span<const int> fishes) {
    if (kind == enumWeaponType::Bomb) {
        skills.SendBombRangeFishes(fishes);
    } else if (kind == enumWeaponType::Laser) {
        skills.SendElectricRangeFishes(fishes);
    } else if constexpr (variant::kHasBossWeapons) {
        return BossBombSendRange(skills, kind, fishes);
    } else {
        return false;
    }
    return true;
}

// False when no request fits the weapon and its net.
bool SendHit(const NetworkTool& hub, const WeaponClass& weapon, std::span<const int> fishes) {
    using enum enumWeaponType;
    const NetworkSystem_Skill& skills = hub.skillSystem();
    const std::string bulletId = std::to_string(weapon.id);
    // The order and the conditions pick the request. A speed bullet reports even an empty net, a
    // lock shot needs exactly one fish, and a fireball or flying drill names only the first. A
    // drill's state tells a hit in flight from its final blast. Whatever matches nothing goes on
    // to SendRange.
    if (weapon.type == Speed) {
        hub.weaponSystem().sendBlast(weapon.seat, bulletId, weapon.bet, fishes);
    } else if (weapon.type == Lock && fishes.size() == 1) {
        skills.SendLockHit(weapon.seat, bulletId, weapon.bet, fishes.front());
    } else if (weapon.type == Fireball && !fishes.empty()) {
        skills.SendFlameStormBlast(weapon.seat, bulletId, fishes.front());
    } else if (weapon.type == Drill && weapon.state == WeaponState::Flying && !fishes.empty()) {
        skills.SendDrillHit(fishes.front());
    } else if (weapon.type == Drill && weapon.state == WeaponState::Blasting) {
        skills.SendDrillRangeFishes(fishes);
    } else {
        return SendRange(skills, weapon.type, fishes);
    }
    return true;
}

}  // namespace

void WeaponClass::SendServerFireCmd() {
    const NetworkTool* hub = NetworkTool::getInstance();
    if (!own || hub == nullptr) {
        return;
    }
    // The server gets a point one tick ahead instead of an angle. A bullet at (640, 0) with
    // heading 0 and speed 12 sends (640, 12).
    const ActionVector ahead = pos + velocity;
    if (type == enumWeaponType::Speed) {
        hub->weaponSystem().sendShoot(seat, static_cast<int>(ahead.x), static_cast<int>(ahead.y), std::to_string(id),
                                      bet);
    } else if (type == enumWeaponType::Fireball) {
        hub->skillSystem().SendFlameStormShoot(ahead.x, ahead.y, "0");
    }
}

// Only a swimming fish can be netted. The weapons of bonus games also pass over special fish and
// tools, which only a seat's own weapons may take.
bool WeaponClass::CanNet(const FishClass& fish) const {
    return fish.state == FishState::Swimming && (IsSeatWeapon(type) || !(fish.IsSpecial() || fish.IsTool()));
}

// Uses hitRadius, the small radius that sets a weapon off; how many fish are then taken depends on
// NetFish and its wider reach.
bool WeaponClass::HitFish(int fish) const {
    const auto touches = [this](const FishClass& other) {
        return CanNet(other) && other.HittedByBullet(pos, hitRadius);
    };
    return fish >= 0 ? touches(Fish[fish]) : std::ranges::any_of(Fish, touches);
}

void WeaponClass::NetFish(float radius, int fish) {
    const bool online = NetworkTool::getInstance() != nullptr;
    const bool serverPicksFish = type == enumWeaponType::Thunder || type == enumWeaponType::KingBomb;
    // Online the server chooses the fish for thunder and king bomb, so nothing is netted here;
    // offline they go on like the rest. A remote seat's weapon goes further only in variants where
    // its net makes the fish flash.
    if ((online && serverPicksFish) || (!own && !variant::kRemoteNetsFlashFish)) {
        return;
    }
    FishList netted;
    if (fish >= 0) {
        // A named fish skips CanNet and needs only to be swimming. If it is not, the whole net is
        // dropped and no request goes out.
        if (Fish[fish].state != FishState::Swimming) {
            return;
        }
        netted.push_back(fish);
    } else {
        const float reach = radius > 0 ? radius : netRadius;
        for (const FishClass& other : Fish) {
            // A laser has no round net: it is tested by the shape of its picture, so its action
            // must still be alive here. The others use a circle around pos.
            if (CanNet(other) &&
                (type == enumWeaponType::Laser ? other.HittedByBullet(action) : other.HittedByBullet(pos, reach))) {
                netted.push_back(other.id);
            }
        }
    }
    // Fish are gathered first and touched afterwards, so that no reaction or capture can change
    // the pool during the search. Remote nets stop after this flash; only an own weapon asks the
    // server or rolls.
    for (const int index : netted) {
        Fish[index].Hitted(seat);
    }
    if (own && online) {
        SendNet({netted.data(), netted.size()});
    } else if (own) {
        RollCaptures({netted.data(), netted.size()});
    }
}

// The net holds pool indices, which mean nothing to the server, so they are translated first.
// NetFish calls this only when it has found a connection.
void WeaponClass::SendNet(std::span<const int> netted) const {
    FishList serverIds;
    for (const int index : netted) {
        serverIds.push_back(Fish[index].GetServerID());
    }
    if (!SendHit(*NetworkTool::getInstance(), *this, {serverIds.data(), serverIds.size()})) {
        REPORT_FAULT("[Error]");
    }
}

// One catch takes the rest of the net with it.
void WeaponClass::RollCaptures(std::span<const int> netted) const {
    bool caught = false;
    for (const int index : netted) {
        FishClass& fish = Fish[index];
        // The chance is one in kindOdds. With odds of 20, a draw of 0.04 gives 0.8 and catches,
        // while 0.06 gives 1.2 and misses. Odds of 1 always catch.
        const bool lucky = GameGetCheatMode(enumCheatMode::Capture) || DrawChance() * fish.kindOdds < 1;
        // Stays true once set, so the fish after the lucky one are caught as well, but those that
        // missed before it are not.
        caught = caught || lucky;
        // The bonus game of a carrier earlier in the net may have taken this fish by now.
        if (fish.state != FishState::Swimming) {
            continue;
        }
        if (caught) {
            Capture(fish);
        } else {
            fish.Hitted(seat);
        }
    }
}

// Stands in for the server's answer offline. A weapon of a bonus game first credits that game with
// the odds and the fish; a seat's normal shot skips this. Only a drill crab passes on a flight
// time, the others pass 0.
void WeaponClass::Capture(FishClass& fish) const {
    const int odds = fish.kindOdds;
    if (IsFeverGame(feverType)) {
        FeverGameAssignSystemScore(seat, feverType, odds, true);
        FeverGameAssignFish(seat, feverType, fish.id, odds);
    }
    fish.Geted(seat, feverType, bet, odds, false, fish.kind == enumFishKind::DrillCrab ? kOfflineDrillSeconds : 0, 0);
    WakeKing(fish);
}

// A thunder dragon wakes at every offline capture, and the || then leaves the coin in BossWakes
// untossed. Other bosses can wake only in variants with boss weapons.
void WeaponClass::WakeKing(FishClass& king) const {
    bool wakes = king.kind == enumFishKind::ThunderDragon;
    if constexpr (variant::kHasBossWeapons) {
        wakes = wakes || BossWakes(king.kind, type);
    }
    if (!wakes) {
        return;
    }
    king.BeingTessaro(seat, true);
    // Kings without a multiplier game give None and are done. The others get the values 1 to 9 at
    // the indices 0 to 8.
    if (const FeverGameType game = MultiplierGameOf(king.kind); game != FeverGameType::None) {
        for (int i = 0; i < kOfflineMultipliers; ++i) {
            FeverGameAssignSpecificData(seat, game, i, i + 1);
        }
    }
}

}  // namespace GAME_VARIANT
