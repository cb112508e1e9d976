/*
 * Keeps the seats in step with the server. Incoming logins, bet changes and credit changes are
 * decoded, dropped if their seat does not exist, and queued under one mutex until checkDataBuffer
 * applies them. The reply about our own seat goes another way: it records the seat number at once
 * and posts the bet ladder to the game thread. That reply and the list of seats each lower the
 * network lock. sendInitPlayer must have stored the game id before sendUpdatePlayer can name the
 * table.
 */
#include "Classes/Network/NetworkSystem_Player.h"

#include <algorithm>
#include <compare>
#include <utility>

#include "Classes/Action/utils.h"
#include "Classes/AppGame.h"
#include "Classes/Game/player.h"
#include "Classes/Network/NetworkErrors.h"
#include "Classes/Network/NetworkTool.h"
#include "Classes/Network/WireNumbers.h"
#include "Classes/variant.h"
#include "platform/engine/ShownName.h"
#include "platform/json/ObjectBuilder.h"

namespace GAME_VARIANT {
namespace {

constexpr int kDefaultBet = 1;
// Names no gun, so the seat reports it.
constexpr int kDefaultGun = 51001;

// A list of this length only gives the least and the greatest bet, and stands for the built-in ladder.
constexpr std::size_t kBetPairSize = 2;

// The seats clamp the two indices to the list.
struct BetLadder {
    std::vector<int> bets;
    int lowestIndex = 0;
    int highestIndex = 0;
};

// Three shapes of reply end here. Without a list, or with a pair, the result is the least and the
// greatest bet with both indices 0. A list of none or one gives that many zeros and indices of -1,
// which the caller reports. A longer list is copied whole, and its bounds become the indices.
BetLadder ReadBetLadder(const json::Value& data) {
    const json::Value& range = json::Member(data, "bet_range");
    if (!range.IsArray() || range.Size() == kBetPairSize) {
        return {{json::IntOr(data, "min_bet_value", kDefaultBet), json::IntOr(data, "max_bet_value", kDefaultBet)}};
    }
    if (range.Size() < kBetPairSize) {
        return {std::vector<int>(range.Size()), -1, -1};
    }

    BetLadder ladder;
    for (const json::Value& bet : json::Elements(range)) {
        ladder.bets.push_back(json::IntOr(bet, 0));
    }
    const json::Value& bounds = json::Member(data, "bet_bound");
    ladder.lowestIndex = json::IntOr(json::Element(bounds, 0), 0);
    // The upper bound counts from 1: for bets 1, 2, 5, 10 and bounds 1 and 3 the indices are 1 and
    // 2, which stand for bets 2 and 5. Without bounds they are 0 and 3. The max keeps a bound of 0
    // from giving -1.
    ladder.highestIndex = std::max(json::IntOr(json::Element(bounds, 1), static_cast<int>(range.Size())), 1) - 1;
    return ladder;
}

void ReportMissingSeat(int seat) {
    REPORT_FAULT("[Error] a player message names seat %d, which does not exist", seat);
}

bool CheckSeat(int seat) {
    if (!PlayerIsSeat(seat)) {
        ReportMissingSeat(seat);
    }
    return PlayerIsSeat(seat);
}

// Keeps the greater of the two, and tells how the candidate compared with the one before.
template <typename Number>
std::strong_ordering KeepNewest(Number& newest, Number candidate) {
    // The exchange hands back the old value: 7 after 5 stores 7 and is greater, 5 after 5 is
    // equal, and 3 after 5 leaves 5 and is less.
    return candidate <=> std::exchange(newest, std::max(newest, candidate));
}

}  // namespace

NetworkSystem_Player::NetworkSystem_Player(std::string systemName) : NetworkSystem_Base(std::move(systemName)) {
    init();
}

void NetworkSystem_Player::init() {
    registCmd("init_player", std::bind_front(&NetworkSystem_Player::onInitPlayer, this));
    registCmd("update_player", std::bind_front(&NetworkSystem_Player::onUpdatePlayer, this));
    registCmd("update_bet", std::bind_front(&NetworkSystem_Player::onUpdateBet, this));
    registCmd("reflash", std::bind_front(&NetworkSystem_Player::onReflashCredit, this));
}

void NetworkSystem_Player::onInitPlayer(const json::Document& message) {
    const json::Value& data = dataOf(message);
    const int seat = json::IntOr(data, "seat", 0);
    if (!PlayerIsSeat(seat)) {
        // Without a seat of its own the player cannot play, so a login that waits for it fails.
        const NetworkTool* hub = NetworkTool::getInstance();
        if (hub != nullptr && AppGameAwaitsReply(AwaitedReply::MainSeat)) {
            hub->lobbySystem().reportError(kErrorNoSuchSeat);
        } else {
            ReportMissingSeat(seat);
        }
        return;
    }
    if (const json::Value& id = json::Member(data, "id"); id.IsString()) {
        AppGame::SetPlayerID(id.GetString());
    }
    BetLadder ladder = ReadBetLadder(data);
    // Only reported: the short ladder is still passed on, and the network lock is still lowered.
    if (ladder.bets.size() < kBetPairSize) {
        REPORT_FAULT("[Error]");
    }

    // Set before the post, so that the next update_bet on this thread already knows which seat to
    // skip.
    m_mainSeat = seat;
    postToGameThread([seat, ladder = std::move(ladder)] {
        PlayerSetMainPlayerData(seat, ladder.bets, ladder.lowestIndex, ladder.highestIndex);
        // Comes last, so that a login waiting for the seat finds its ladder in place.
        AppGameSubNetworkLock(AwaitedReply::MainSeat);
    });
}

void NetworkSystem_Player::onUpdatePlayer(const json::Document& message) {
    const json::Value& data = dataOf(message);
    // Where the variant does not count such a reply, the network lock stays as it is until one
    // with players arrives.
    if (!variant::kCountsReplyWithoutPlayers && !json::Has(data, "players")) {
        return;
    }

    const std::scoped_lock lock(m_bufferMutex);
    for (const auto& [name, player] : json::Members(json::Member(data, "players"))) {
        const int seat = json::IntOr(player, "seat", 0);
        if (CheckSeat(seat) && hasRoom(m_loginQueue.size(), 1, "seated players")) {
            m_loginQueue.push_back({
                .seat = seat,
                .vipLevel = json::IntOr(player, "vip_lv", 0),
                .name = morva::ShownName(json::TextOr(player, "name", "")),
                .playerId = LeadingInt(json::TextOr(player, "id", "")),
                .credit = Low32(json::Int64Or(player, "coin", 0)),
                .bet = json::IntOr(player, "bet_value", 0),
                .gun = json::IntOr(player, "weapon", 0),
                .autoFire = json::BoolOr(player, "auto", false),
            });
        }
    }
    AppGameSubNetworkLock(AwaitedReply::Seats);
}

void NetworkSystem_Player::onUpdateBet(const json::Document& message) {
    const json::Value& data = dataOf(message);
    // Without a seat the message means seat 0. A negative seat is dropped in silence below, while
    // any other that does not exist is reported.
    const int seat = json::IntOr(data, "seat", 0);
    // The main seat made its change before it told the server.
    if (seat == m_mainSeat || seat < 0 || !CheckSeat(seat)) {
        return;
    }
    const std::scoped_lock lock(m_bufferMutex);
    if (!hasRoom(m_betQueue.size(), 1, "bet changes")) {
        return;
    }
    m_betQueue.push_back({
        .seat = seat,
        .bet = json::IntOr(data, "bet_value", kDefaultBet),
        .gun = json::IntOr(data, "weapon", kDefaultGun),
        .autoFire = json::BoolOr(data, "auto", false),
    });
}

void NetworkSystem_Player::onReflashCredit(const json::Document& message) {
    const json::Value& data = dataOf(message);
    const int transId = json::IntOr(data, "trans_id", 0);
    // A transaction id of 1 or more decides the age, otherwise the timestamp does. Ids 7, 7 and 6
    // in a row give one change that is paid, one repeat that is dropped, and one late change that
    // is reported and still paid.
    const std::strong_ordering age = transId >= 1 ? KeepNewest(m_lastTransId, transId)
                                                  : KeepNewest(m_lastTimestamp, json::Int64Or(data, "timestamp", 0));
    if (std::is_eq(age)) {
        return;
    }
    // One that was overtaken is still owed to the player.
    if (std::is_lt(age)) {
        REPORT_FAULT("[Error]");
    }

    // The default is -1 and not 0, so that a change without a seat is not paid to seat 0.
    if (const int seat = json::IntOr(data, "seat", -1); CheckSeat(seat)) {
        const std::scoped_lock lock(m_bufferMutex);
        if (!hasRoom(m_creditQueue.size(), 1, "credit changes")) {
            return;
        }
        m_creditQueue.push_back({.seat = seat, .change = json::IntOr(data, "change_coin", 0)});
    }
}

void NetworkSystem_Player::checkDataBuffer() {
    const std::scoped_lock lock(m_bufferMutex);
    // Logins go first, since each hands the seat a bet, a gun and a credit of its own; changes
    // drained in the same call then come on top.
    for (const PLAYERLOGINDATA& login : m_loginQueue) {
        Player[login.seat]->Login(login.name, login.vipLevel, login.playerId, login.credit, login.bet,
                                  static_cast<enumPlayerGun>(login.gun), login.autoFire);
    }
    for (const ONUPDATEBETINFO& update : m_betQueue) {
        PlayerClass& player = *Player[update.seat];
        player.SetBet(update.bet);
        player.SwitchGun(static_cast<enumPlayerGun>(update.gun), true);
        player.SetAutoFire(update.autoFire);
    }
    for (const ONREFLASHCREDITINFO& credit : m_creditQueue) {
        Player[credit.seat]->AddCredit(enumCreditFrom::Refresh, credit.change);
    }
    m_loginQueue.clear();
    m_betQueue.clear();
    m_creditQueue.clear();
}

void NetworkSystem_Player::sendInitPlayer(const std::string& name, const std::string& gameId) {
    {
        // Kept for sendUpdatePlayer, as init_player itself does not carry the game id. The lock
        // covers the string and not the send.
        const std::scoped_lock lock(m_bufferMutex);
        m_gameId = gameId;
    }
    sendCmd("init_player", json::ObjectBuilder().Add("name", name));
}

void NetworkSystem_Player::sendUpdatePlayer() {
    json::ObjectBuilder request;
    {
        const std::scoped_lock lock(m_bufferMutex);
        request.Add("game_id", m_gameId);
    }
    sendCmd("update_player", request);
}

void NetworkSystem_Player::sendUpdateBet(int seat, int gun, int bet, bool autoFire) const {
    sendCmd("update_bet",
            json::ObjectBuilder().Add("seat", seat).Add("weapon", gun).Add("bet_value", bet).Add("auto", autoFire));
}

}  // namespace GAME_VARIANT
