#include "desktop/servers/StoreService.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "desktop/servers/ServerLimits.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Sealing.h"
#include "platform/engine/Clock.h"
#include "platform/engine/WholeNumber.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

using Command = CommandServer::Command;

// Of the part of an order id that differs from run to run.
constexpr std::size_t kRunBytes = 8;

constexpr int kAccepted = 0;
constexpr int kRejected = 1;

// The latest orders and their players, which receipts name: at most the limit of one player's, whose oldest goes
// first, and of all. Ids are "order-<run>-<N>", N counting from 1, under a part of each run's own, so that a receipt
// kept from another run names no order of this one. A payment is known by its store token, which verifies one order for
// as long as the server runs, and an order is verified by one token, as often as its client asks; once the limit of
// tokens is reached a new one verifies nothing. Only the server's thread touches it.
class Orders {
public:
    explicit Orders(const ServerLimits& limits)
        : m_prefix("order-" + morva::toHex(morva::randomBytes(kRunBytes)) + "-"),
          m_limit(std::max<std::size_t>(limits.orders, 1)),
          m_limitOfPlayer(std::max<std::size_t>(limits.ordersPerPlayer, 1)),
          m_limitOfPayments(limits.payments) {}

    std::string Add(const std::string& player) {
        if (const auto own = m_ofPlayer.find(player);
            own != m_ofPlayer.end() && own->second.size() >= m_limitOfPlayer) {
            Drop(own->second.front());
        }
        if (m_players.size() >= m_limit) {
            Drop(m_players.begin()->first);
        }
        const std::uint64_t number = ++m_last;
        m_players.emplace(number, player);
        m_ofPlayer[player].push_back(number);
        return m_prefix + std::to_string(number);
    }

    [[nodiscard]] bool IsOwn(std::string_view id, const std::string& player) const {
        return NumberOf(id, player).has_value();
    }

    // Whether the store token verifies that order of the player's, which it then does for good.
    bool Verify(std::string_view id, const std::string& player, const std::string& token) {
        const std::optional<std::uint64_t> number = NumberOf(id, player);
        if (!number) {
            return false;
        }
        if (const auto paid = m_payments.find(token); paid != m_payments.end()) {
            return paid->second == *number;
        }
        if (m_verified.contains(*number) || m_payments.size() >= m_limitOfPayments) {
            return false;
        }
        m_payments.emplace(token, *number);
        m_verified.emplace(*number, token);
        return true;
    }

private:
    [[nodiscard]] std::optional<std::uint64_t> NumberOf(std::string_view id, const std::string& player) const {
        const auto number =
            id.starts_with(m_prefix) ? morva::wholeNumber<std::uint64_t>(id.substr(m_prefix.size())) : std::nullopt;
        const auto order = number ? m_players.find(*number) : m_players.end();
        const bool isOwn =
            order != m_players.end() && order->second == player && id == m_prefix + std::to_string(*number);
        return isOwn ? number : std::nullopt;
    }

    // The oldest of its player's, for numbers only grow.
    void Drop(std::uint64_t number) {
        m_verified.erase(number);
        const auto order = m_players.find(number);
        const auto own = m_ofPlayer.find(order->second);
        own->second.pop_front();
        if (own->second.empty()) {
            m_ofPlayer.erase(own);
        }
        m_players.erase(order);
    }

    const std::string m_prefix;
    const std::size_t m_limit;
    const std::size_t m_limitOfPlayer;
    const std::size_t m_limitOfPayments;
    std::uint64_t m_last = 0;
    std::map<std::uint64_t, std::string> m_players;               // of each order kept, by number
    std::map<std::string, std::deque<std::uint64_t>> m_ofPlayer;  // the numbers of each player's, oldest first
    std::map<std::uint64_t, std::string> m_verified;              // the token of each verified order kept
    std::map<std::string, std::uint64_t> m_payments;              // the order that each token verified, for good
};

bool IsOwnOrder(const Orders& orders, const Command& command) {
    return orders.IsOwn(json::TextOr(command.data, "purchase_id", ""), command.orbekId);
}

std::string CreateOrder(Orders& orders, const Command& command) {
    const std::string id = orders.Add(command.orbekId);
    const std::int64_t now = std::chrono::system_clock::to_time_t(morva::Clock::wall());
    return json::Write(json::ObjectBuilder().Add("purchase_id", id).Add("CreateTime", now));
}

// The token that the store gave the payment, as the SDK reports it in the receipt's payment data; empty when there is
// none, which verifies nothing.
std::string TokenOf(const json::Value& receipt) {
    const json::Value& payment = json::Member(receipt, "pay_data");
    return payment.IsObject() ? json::TextOr(payment, "Token", "") : "";
}

std::string ReceiveReceipt(Orders& orders, const Command& command) {
    const std::string token = TokenOf(command.data);
    if (token.empty() || !orders.Verify(json::TextOr(command.data, "purchase_id", ""), command.orbekId, token)) {
        return json::Write(json::ObjectBuilder().Add("status", kRejected));
    }
    const std::string vendorId = "vendor-" + json::TextOr(command.data, "purchase_id", "");
    return json::Write(json::ObjectBuilder().Add("status", kAccepted).Add("vendor_order_id", vendorId));
}

std::string ItemGiven(Orders& orders, const Command& command) {
    return json::Write(json::ObjectBuilder().Add("status", IsOwnOrder(orders, command) ? kAccepted : kRejected));
}

}  // namespace

std::map<std::string, CommandServer::Handler> StoreCommands(const std::string& payType, const std::string& products) {
    const auto orders = std::make_shared<Orders>(ServerLimits::Read());
    const auto serve = [&](auto answer) -> CommandServer::Handler {
        return [=](const Command& command) { return answer(*orders, command); };
    };
    return {
        {"get_pay_data",
         [=](const Command& command) {
             const bool isKnown = json::TextOr(command.data, "pay_type", "") == payType;
             return R"({"products":)" + (isKnown ? products : "{}") + R"(,"IAPConfig":{}})";
         }},
        {"create_order", serve(CreateOrder)},
        {"receive_receipt", serve(ReceiveReceipt)},
        {"item_given", serve(ItemGiven)},
    };
}

void ServeStore(CommandServer& server, const std::string& payType, const std::string& products) {
    for (auto& [name, handler] : StoreCommands(payType, products)) {
        server.OnCommand("store", name, std::move(handler));
    }
}

}  // namespace desktop
