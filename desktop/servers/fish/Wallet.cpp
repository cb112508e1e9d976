/*
 * Moves coins between platform accounts and table seats by way of the cashier's holds. PlayerFor
 * opens a hold and seats its coins, TakeIn raises hold and seat together while the player sits,
 * and Settle gives the seat's last credit to Book, which makes the Release call. Results that Book
 * reports as Failed wait in m_unsettled, and PlayerFor, Settle and TakeIn call Retry before their
 * own change. A seat with hold 0 has nothing to book.
 */
#include "desktop/servers/fish/Wallet.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/WholeNumber.h"

namespace desktop {
namespace {

std::optional<std::uint32_t> NumberIn(const std::string& text) {
    return morva::wholeNumber<std::uint32_t>(text);
}

}  // namespace

bool Wallet::Admits(const CommandServer::Account& login) const {
    // Such a login names no platform account, so it passes unchecked; AccountOf then gives it an
    // empty name and it plays the house's credit.
    if (!m_cashier || login.type != kLobbyLogin) {
        return true;
    }
    const auto id = NumberIn(login.id);
    const auto key = NumberIn(login.token);
    // Both numbers must be there before the cashier is asked. AccountOf below passes no key, as
    // its logins have been let in already.
    return id && key && !m_cashier->AccountOf(*id, key).empty();
}

std::string Wallet::AccountOf(const CommandServer::Account& login) const {
    const auto id = m_cashier && login.type == kLobbyLogin ? NumberIn(login.id) : std::nullopt;
    return id ? m_cashier->AccountOf(*id, std::nullopt) : std::string();
}

std::optional<FishTable::Player> Wallet::PlayerFor(const std::string& account,
                                                   std::shared_ptr<TableServer::Peer> peer) {
    // Returns before m_cashier is used, which is null without a platform.
    if (account.empty()) {
        return FishTable::Player{.name = "Player", .peer = std::move(peer)};
    }
    // Coins of a seat that left earlier may still wait to be booked; they should be back in the
    // account before Hold takes what is left.
    Retry();
    const std::optional<Cashier::Seating> seating = m_cashier->Hold(account);
    if (!seating) {
        return std::nullopt;
    }
    // credit and synced start equal. Play moves credit alone, so their difference is the seat's
    // result: 500 held and 620 at the end is a win of 120.
    return FishTable::Player{.name = seating->nickname.empty() ? account : seating->nickname,
                             .peer = std::move(peer),
                             .credit = seating->hold.coins,
                             .account = account,
                             .synced = seating->hold.coins,
                             .hold = seating->hold.id};
}

// One try. An exception means that a later try may succeed, while a refusal text is final: Retry
// drops such a result.
Wallet::Booking Wallet::Book(const Result& result) const {
    std::string refusal;
    try {
        refusal = m_cashier->Release(result.account, result.hold, result.held, result.coins);
    } catch (const std::runtime_error& failure) {
        // As the server closes, Close says how the tries end.
        morva::log("cannot settle the seat of account %s at %d coins: %s%s", result.account.c_str(), result.coins,
                   failure.what(),
                   m_closing ? ""
                             : "; it is settled again at the next change of the store, at the next leave, or as the "
                               "server closes");
        return Booking::Failed;
    }
    if (!refusal.empty()) {
        morva::log(
            "cannot settle the seat of account %s at %d coins: %s; its hold of %d coins stays in the store, "
            "and comes back at the next start",
            result.account.c_str(), result.coins, refusal.c_str(), result.held);
        return Booking::Refused;
    }
    return Booking::Done;
}

bool Wallet::Settle(FishTable::Player& player) {
    if (!m_cashier) {
        return true;
    }
    // Comes before the check of the hold, so that even a house seat that leaves gives the waiting
    // results another try.
    Retry();
    if (player.hold == 0) {
        return true;
    }
    const Result result{player.account, player.hold, player.synced, player.credit};
    const Booking booking = Book(result);
    if (booking == Booking::Failed) {
        // So that only the wallet books it.
        m_unsettled.push_back(result);
        player.hold = 0;
    } else if (booking == Booking::Done) {
        // Without a hold, a further Settle returns early and TakeIn passes the seat by. Refused
        // changes neither field.
        player.hold = 0;
        player.synced = player.credit;
    }
    return booking == Booking::Done;
}

void Wallet::Retry() {
    // The first failure ends the round, so a store that is down costs one try and not one for each
    // waiting result.
    while (!m_unsettled.empty()) {
        Result& result = m_unsettled.front();
        const Booking booking = Book(result);
        if (booking == Booking::Failed) {
            ++result.tries;
            return;
        }
        if (booking == Booking::Done) {
            morva::log("settled the seat of account %s at %d coins, which could not be stored before",
                       result.account.c_str(), result.coins);
        }
        // Refused results go too, since Book has logged them. The erase comes last because result
        // refers into the vector.
        m_unsettled.erase(m_unsettled.begin());
    }
}

void Wallet::Close(FishTable& table) {
    if (!m_cashier) {
        return;
    }
    // Set before the first Settle, since Book words its error line by it.
    m_closing = true;
    for (const int seat : table.TakenSeats()) {
        Settle(table.PlayerAt(seat));
    }
    // Counts from 1 because Settle made the first try: with 5 tries there are at most four waits,
    // 400 ms in all.
    for (int tries = 1; !m_unsettled.empty() && tries < kTriesAtClose; ++tries) {
        std::this_thread::sleep_for(kWaitAtClose);
        Retry();
    }
    for (const Result& result : m_unsettled) {
        morva::log(
            "cannot settle the seat of account %s at %d coins as the server closes, after %d tries: its hold of %d "
            "coins stays in the store and comes back at the next start; what the seat won or lost is not booked",
            result.account.c_str(), result.coins, result.tries, result.held);
    }
    m_unsettled.clear();
}

void Wallet::TakeIn(FishTable& table, const std::string& account) {
    if (!m_cashier) {
        return;
    }
    Retry();
    for (const int seat : table.TakenSeats()) {
        FishTable::Player& player = table.PlayerAt(seat);
        if (player.account != account || player.hold == 0) {
            continue;
        }
        int moved = 0;
        try {
            // A throw leaves moved at 0, so this seat stays as it was and the loop goes on to the
            // next.
            moved = m_cashier->HoldMore(account, player.hold);
        } catch (const std::runtime_error& failure) {
            morva::log("cannot take onto seat %d what reached account %s: %s", seat, account.c_str(), failure.what());
        }
        if (moved == 0) {
            continue;
        }
        // Both sides rise alike, which keeps the result of play: 500 held and 620 on the seat
        // become 700 and 820 when 200 arrive.
        player.synced += moved;
        // Added in 64 bits and then capped, since the sum of two ints may overflow: 2147483600 and
        // 100 give 2147483647.
        player.credit = static_cast<int>(
            std::min<std::int64_t>(std::int64_t{player.credit} + moved, std::numeric_limits<std::int32_t>::max()));
        json::ObjectBuilder credit;
        credit.Add("trans_id", ++m_lastTransaction).Add("seat", seat).Add("change_coin", moved);
        table.Broadcast("fish_player", "reflash", credit.Add("coin", player.credit));
    }
}

}  // namespace desktop
