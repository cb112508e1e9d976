/*
 * Carries shots and catches in both directions under two commands. Incoming ones are checked and
 * queued under a mutex, and checkDataBuffer replays them on the seats and the fish. Shots of our
 * own seat are left out when they come back, but catches are taken for our own seat too. A catch
 * finds its fish by server id, and the seat is still paid when that fish is gone.
 */
#include "Classes/Network/NetworkSystem_Weapon.h"

#include <algorithm>
#include <utility>

#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/Network/WeaponKeys.h"
#include "Classes/Network/WireNumbers.h"
#include "platform/json/ObjectBuilder.h"

namespace GAME_VARIANT {
namespace {

using namespace weapon_key;

constexpr char kShootCommand[] = "w1";
constexpr char kBlastCommand[] = "w2";

}  // namespace

NetworkSystem_Weapon::NetworkSystem_Weapon(std::string systemName) : NetworkSystem_Base(std::move(systemName)) {
    init();
}

void NetworkSystem_Weapon::init() {
    registCmd(kShootCommand, std::bind_front(&NetworkSystem_Weapon::onShoot, this));
    registCmd(kBlastCommand, std::bind_front(&NetworkSystem_Weapon::onBlast, this));
}

void NetworkSystem_Weapon::onShoot(const json::Document& message) {
    const json::Value& data = dataOf(message);
    const int seat = json::IntOr(data, kSeat, 0);
    // The main seat's own shots come back too, but are already on screen.
    if (seat == localSeat() || !PlayerIsSeat(seat)) {
        return;
    }
    const std::scoped_lock lock(m_bufferMutex);
    if (!hasRoom(m_shootQueue.size(), 1, "shots")) {
        return;
    }
    m_shootQueue.push_back({
        .seat = seat,
        .aimX = json::IntOr(data, kX, 0),
        .aimY = json::IntOr(data, kY, 0),
        .cost = json::IntOr(data, kBet, 0),
    });
}

void NetworkSystem_Weapon::onBlast(const json::Document& message) {
    const json::Value& data = dataOf(message);
    const int seat = json::IntOr(data, kSeat, 0);
    if (json::BoolOr(data, kVoid, false) || !PlayerIsSeat(seat)) {
        return;
    }
    const int bet = json::IntOr(data, kBet, 0);
    const std::scoped_lock lock(m_bufferMutex);
    const auto caught = json::Members(json::Member(data, kCaughtFish));
    // Room is asked for the whole catch at once, so a blast is queued complete or not at all:
    // three fish need three places.
    if (!hasRoom(m_blastQueue.size(), caught.size(), "caught fish")) {
        return;
    }
    for (const auto& [serverId, fish] : caught) {
        // The member name is the fish's server id as text. Each fish becomes an entry of its own,
        // with the bet they share.
        m_blastQueue.push_back({
            .seat = seat,
            .fishServerId = LeadingInt(serverId.GetString()),
            .bet = bet,
            .odds = json::IntOr(fish, kOdds, 0),
        });
    }
}

void NetworkSystem_Weapon::checkDataBuffer() {
    const std::scoped_lock lock(m_bufferMutex);
    // Shots go before catches, so that the cost of a shot is taken ahead of any win drained in the
    // same call.
    std::ranges::for_each(m_shootQueue, replayShot);
    std::ranges::for_each(m_blastQueue, applyBlast);
    m_shootQueue.clear();
    m_blastQueue.clear();
}

void NetworkSystem_Weapon::replayShot(const ONSHOOTINFO& shot) {
    PlayerClass& player = *Player[shot.seat];
    // The queued shot carries no gun, so Speed is set for each one. The barrel is turned before
    // Fire, so that the shot leaves at the new angle.
    player.SwitchGun(enumPlayerGun::Speed, false);
    player.SetPipeAngleByPosi(shot.aimX, shot.aimY);
    player.SubCredit(shot.cost);
    player.Fire(true);
}

void NetworkSystem_Weapon::applyBlast(const ONBLASTINFO& blast) {
    const int index = FishGetFishIDFromServerID(blast.fishServerId);
    // The product below is formed in 64 bits and only then narrowed: bet 100000 at odds 30000 is
    // 3000000000, more than a 32-bit int holds.
    if (index == kNoFish) {
        // The win stands even when the fish has gone from this screen.
        Player[blast.seat]->AddCredit(enumCreditFrom::Coins, Low32(std::int64_t{blast.bet} * blast.odds));
        return;
    }
    // Carriers and tool fish are caught by the skill message that starts their bonus game.
    if (FishClass& fish = Fish[index]; !fish.IsSpecial() && !fish.IsTool()) {
        fish.Geted(blast.seat, FeverGameType::None, blast.bet, blast.odds, false, 0, 0);
    }
}

void NetworkSystem_Weapon::sendShoot(int seat, int aimX, int aimY, const std::string& bulletId, int bet) const {
    sendCmd(kShootCommand,
            json::ObjectBuilder().Add(kBullet, bulletId).Add(kSeat, seat).Add(kBet, bet).Add(kX, aimX).Add(kY, aimY));
}

void NetworkSystem_Weapon::sendBlast(int seat, const std::string& bulletId, int bet,
                                     std::span<const int> serverFishIds) const {
    // Taking first(1) needs at least one element, so an empty list sends nothing. Ids 12 and 15
    // send only 12, as a list of one.
    if (!serverFishIds.empty()) {
        json::ObjectBuilder blast;
        blast.Add(kBullet, bulletId).Add(kSeat, seat).Add(kBet, bet).Add(kNettedFish, serverFishIds.first(1));
        sendCmd(kBlastCommand, blast);
    }
}

}  // namespace GAME_VARIANT
