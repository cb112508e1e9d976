#include "desktop/servers/fish/Wallet.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace desktop {
namespace {

// The whole text as a number, or nothing.
std::optional<std::uint32_t> NumberIn(const std::string& text) {
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size() ? std::optional(number) : std::nullopt;
}

}  // namespace

bool Wallet::Admits(const CommandServer::Account& login) const {
    if (!m_cashier || login.type != kLobbyLogin) {
        return true;
    }
    const auto id = NumberIn(login.id);
    const auto key = NumberIn(login.token);
    return id && key && !m_cashier->AccountOf(*id, key).empty();
}

std::string Wallet::AccountOf(const CommandServer::Account& login) const {
    const auto id = m_cashier && login.type == kLobbyLogin ? NumberIn(login.id) : std::nullopt;
    return id ? m_cashier->AccountOf(*id, std::nullopt) : std::string();
}

std::optional<FishTable::Player> Wallet::PlayerFor(const std::string& account,
                                                   std::shared_ptr<TableServer::Peer> peer) const {
    if (account.empty()) {
        return FishTable::Player{.name = "Player", .peer = std::move(peer)};
    }
    const std::optional<Cashier::Holding> holding = m_cashier->HoldingOf(account);
    if (!holding) {
        return std::nullopt;
    }
    return FishTable::Player{.name = holding->nickname.empty() ? account : holding->nickname,
                             .peer = std::move(peer),
                             .credit = holding->coins,
                             .account = account,
                             .synced = holding->coins};
}

void Wallet::Settle(FishTable::Player& player) {
    if (!m_cashier || player.account.empty() || player.credit == player.synced) {
        return;
    }
    m_cashier->AddCoins(player.account, std::int64_t{player.credit} - player.synced);
    player.synced = player.credit;
}

void Wallet::TakeIn(FishTable& table, const std::string& account) {
    const std::optional<Cashier::Holding> holding = m_cashier ? m_cashier->HoldingOf(account) : std::nullopt;
    if (!holding) {
        return;
    }
    for (const int seat : table.TakenSeats()) {
        FishTable::Player& player = table.PlayerAt(seat);
        const std::int64_t change = std::int64_t{holding->coins} - player.synced;
        if (player.account != account || change == 0) {
            continue;
        }
        player.synced = holding->coins;
        player.credit = static_cast<int>(
            std::clamp<std::int64_t>(player.credit + change, 0, std::numeric_limits<std::int32_t>::max()));
        // A client takes in credits only, so a debit is booked but shows only when the player next sits down.
        if (change > 0) {
            json::ObjectBuilder credit;
            credit.Add("trans_id", ++m_lastTransaction).Add("seat", seat).Add("change_coin", change);
            table.Broadcast("fish_player", "reflash", credit.Add("coin", player.credit));
        }
    }
}

}  // namespace desktop
