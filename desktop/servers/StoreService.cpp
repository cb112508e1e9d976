#include "desktop/servers/StoreService.h"

#include <chrono>
#include <map>
#include <memory>

#include "platform/engine/Clock.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

using Command = CommandServer::Command;
// The player of each order. Only the server's thread touches it.
using Buyers = std::map<std::string, std::string>;

constexpr int kAccepted = 0;
constexpr int kRejected = 1;

bool IsOwnOrder(const Buyers& buyers, const Command& command) {
    const auto order = buyers.find(json::TextOr(command.data, "purchase_id", ""));
    return order != buyers.end() && order->second == command.orbekId;
}

std::string CreateOrder(Buyers& buyers, const Command& command) {
    const std::string id = "order-" + std::to_string(buyers.size() + 1);
    buyers[id] = command.orbekId;
    const std::int64_t now = std::chrono::system_clock::to_time_t(morva::Clock::wall());
    return json::Write(json::ObjectBuilder().Add("purchase_id", id).Add("CreateTime", now));
}

std::string ReceiveReceipt(const Buyers& buyers, const Command& command) {
    if (!IsOwnOrder(buyers, command) || !json::Has(command.data, "pay_data")) {
        return json::Write(json::ObjectBuilder().Add("status", kRejected));
    }
    const std::string vendorId = "vendor-" + json::TextOr(command.data, "purchase_id", "");
    return json::Write(json::ObjectBuilder().Add("status", kAccepted).Add("vendor_order_id", vendorId));
}

std::string ItemGiven(const Buyers& buyers, const Command& command) {
    return json::Write(json::ObjectBuilder().Add("status", IsOwnOrder(buyers, command) ? kAccepted : kRejected));
}

}  // namespace

void ServeStore(CommandServer& server, const std::string& payType, const std::string& products) {
    server.OnCommand("store", "get_pay_data", [=](const Command& command) {
        const bool isKnown = json::TextOr(command.data, "pay_type", "") == payType;
        return R"({"products":)" + (isKnown ? products : "{}") + R"(,"IAPConfig":{}})";
    });
    const auto buyers = std::make_shared<Buyers>();
    const auto serve = [&](const char* name, auto answer) {
        server.OnCommand("store", name, [=](const Command& command) { return answer(*buyers, command); });
    };
    serve("create_order", CreateOrder);
    serve("receive_receipt", ReceiveReceipt);
    serve("item_given", ItemGiven);
}

}  // namespace desktop
