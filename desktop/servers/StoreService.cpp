#include "desktop/servers/StoreService.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "desktop/servers/ServerLimits.h"
#include "platform/engine/Clock.h"
#include "platform/engine/WholeNumber.h"
#include "platform/json/ObjectBuilder.h"

namespace desktop {
namespace {

using Command = CommandServer::Command;
// The player of each of the latest orders, which order numbers find. Only the server's thread touches it.
using Buyers = RecentRecords<std::string>;

constexpr char kOrderPrefix[] = "order-";

constexpr int kAccepted = 0;
constexpr int kRejected = 1;

// The record's number of "order-N", counted from 1.
std::optional<std::uint64_t> OrderNumber(std::string_view id) {
    if (!id.starts_with(kOrderPrefix)) {
        return std::nullopt;
    }
    const auto number = morva::wholeNumber<std::uint64_t>(id.substr(std::string_view(kOrderPrefix).size()));
    return number && *number > 0 ? std::optional(*number - 1) : std::nullopt;
}

bool IsOwnOrder(Buyers& buyers, const Command& command) {
    const auto number = OrderNumber(json::TextOr(command.data, "purchase_id", ""));
    const std::string* const buyer = number ? buyers.Find(*number) : nullptr;
    return buyer && *buyer == command.orbekId;
}

std::string CreateOrder(Buyers& buyers, const Command& command) {
    const std::string id = kOrderPrefix + std::to_string(buyers.Add(command.orbekId) + 1);
    const std::int64_t now = std::chrono::system_clock::to_time_t(morva::Clock::wall());
    return json::Write(json::ObjectBuilder().Add("purchase_id", id).Add("CreateTime", now));
}

std::string ReceiveReceipt(Buyers& buyers, const Command& command) {
    if (!IsOwnOrder(buyers, command) || !json::Has(command.data, "pay_data")) {
        return json::Write(json::ObjectBuilder().Add("status", kRejected));
    }
    const std::string vendorId = "vendor-" + json::TextOr(command.data, "purchase_id", "");
    return json::Write(json::ObjectBuilder().Add("status", kAccepted).Add("vendor_order_id", vendorId));
}

std::string ItemGiven(Buyers& buyers, const Command& command) {
    return json::Write(json::ObjectBuilder().Add("status", IsOwnOrder(buyers, command) ? kAccepted : kRejected));
}

}  // namespace

void ServeStore(CommandServer& server, const std::string& payType, const std::string& products) {
    server.OnCommand("store", "get_pay_data", [=](const Command& command) {
        const bool isKnown = json::TextOr(command.data, "pay_type", "") == payType;
        return R"({"products":)" + (isKnown ? products : "{}") + R"(,"IAPConfig":{}})";
    });
    const auto buyers = std::make_shared<Buyers>(ServerLimits::Read().orders);
    const auto serve = [&](const char* name, auto answer) {
        server.OnCommand("store", name, [=](const Command& command) { return answer(*buyers, command); });
    };
    serve("create_order", CreateOrder);
    serve("receive_receipt", ReceiveReceipt);
    serve("item_given", ItemGiven);
}

}  // namespace desktop
