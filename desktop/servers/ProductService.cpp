#include "desktop/servers/ProductService.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "Kelmar/Sprintf.h"
#include "Tavrin/device/SettingXML.h"
#include "platform/engine/Settings.h"

namespace desktop {
namespace {

struct Pack {
    const char* name;
    int price;  // in the pack's currency
    int coins;
};

constexpr char kCurrency[] = "TWD";
constexpr Pack kPacks[] = {{"pouch", 30, 3'000}, {"chest", 150, 16'000}, {"hoard", 450, 50'000}};

constexpr int kBadRequest = 400;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr int kMethodNotAllowed = 405;
constexpr int kConflict = 409;
constexpr int kServiceUnavailable = 503;

std::string PrizeId(const Pack& pack) {
    return "coins-" + std::to_string(pack.coins);
}

std::string ProductList() {
    std::string products;
    for (const Pack& pack : kPacks) {
        products += Kelmar::Sprintf(
            "<Product><NAME>%s</NAME><ShortName>%d coins</ShortName><CurrencyID>%s</CurrencyID>"
            "<Amount>%d</Amount><Point>%d</Point><PRIZE_ID>%s</PRIZE_ID></Product>",
            pack.name, pack.coins, kCurrency, pack.price, pack.coins, PrizeId(pack).c_str());
    }
    return "<Products><GroupID>coins</GroupID>" + products + "</Products>";
}

HttpServer::Response Text(int status, const std::string& text) {
    return {.status = status, .body = text, .headers = {{"Content-Type", "text/plain"}}};
}

// What a bank page is asked to sell, and to whom.
struct Order {
    CodeOwner buyer;
    const Pack* pack = nullptr;
};

// The pack is the one that the return address names, at the price that it states, and the buyer is the account of the
// purchase code.
std::variant<Order, HttpServer::Response> ReadOrder(const HttpServer::Request& request, const Accounts& accounts) {
    const CodeOwner buyer = accounts.OwnerOfCode(request.Field("lc"));
    if (buyer.name.empty()) {
        return Text(kForbidden, "cannot sell: the login code names no account");
    }
    if (buyer.purchase.empty()) {
        return Text(kForbidden, "cannot sell: a login code buys nothing; a purchase asks the platform for a code");
    }
    const HttpServer::Request returnAddress{.target = request.Field("re")};
    const std::string prize = returnAddress.Field("prize");
    const auto pack = std::ranges::find_if(kPacks, [&](const Pack& known) { return PrizeId(known) == prize; });
    if (pack == std::end(kPacks)) {
        return Text(kNotFound, "cannot sell " + prize + ": there is no such pack");
    }
    const std::string price = Kelmar::Sprintf("%.2f", static_cast<float>(pack->price));
    if (returnAddress.Field("currency") != kCurrency || returnAddress.Field("amount") != price) {
        return Text(kBadRequest,
                    Kelmar::Sprintf("cannot sell %s: its price is %s %s", prize.c_str(), price.c_str(), kCurrency));
    }
    return Order{buyer, pack};
}

HttpServer::Response Receipt(std::string body) {
    return {.body = std::move(body), .headers = {{"Content-Type", "application/json"}}};
}

// The page's answer to what the bank decided.
HttpServer::Response AnswerOf(const Payment& payment, const Pack& pack) {
    switch (payment.answer) {
        case PaymentAnswer::Paid:
        case PaymentAnswer::Again:
            return Receipt(payment.receipt);
        case PaymentAnswer::OtherTarget:
            return Text(kConflict, "cannot sell " + PrizeId(pack) + ": this purchase code has paid already");
        case PaymentAnswer::TooOld:
            return Text(kConflict, "cannot sell " + PrizeId(pack) + ": this purchase code is too old; ask for another");
        case PaymentAnswer::TooRich:
            break;
    }
    return Text(kConflict, "cannot sell " + PrizeId(pack) + ": the account cannot hold so many coins");
}

// Each purchase code that the base server gives pays one post, and its post again is answered with its first receipt
// and pays nothing (DecidePayment). The receipts and the order numbers live in the store, and the bank decides and
// pays in one change of it, so that a restart or another program on the same store pays no post again and gives no
// order number twice.
HttpServer::Response Pay(const HttpServer::Request& request, PlatformServers& platform) {
    auto read = ReadOrder(request, platform.accounts);
    if (auto* refusal = std::get_if<HttpServer::Response>(&read)) {
        return std::move(*refusal);
    }
    if (request.method != "POST") {
        return Text(kMethodNotAllowed, "cannot sell: the bank takes payments only by POST");
    }
    const auto& [buyer, pack] = std::get<Order>(read);
    const Purchase purchase{buyer.purchase, buyer.issued, request.target, PrizeId(*pack), pack->coins};
    const auto keptReceipts =
        static_cast<std::size_t>(morva::Settings::number(Accounts::kKeptReceiptsSetting, Accounts::kKeptReceipts));
    std::optional<Payment> payment;
    try {
        payment = platform.accounts.Decide<Payment>(buyer.name, [&](const Account& account, std::uint64_t order) {
            Payment decided = DecidePayment(account, purchase, order, keptReceipts);
            std::optional<Account> store = std::move(decided.account);
            const bool isPaid = decided.answer == PaymentAnswer::Paid;
            return Accounts::Decision<Payment>{std::move(store), std::move(decided), isPaid};
        });
    } catch (const StoreError&) {
        // The store's line names the cause.
        return Text(kServiceUnavailable, "cannot sell " + PrizeId(*pack) + ": the purchase cannot be stored now");
    }
    if (!payment) {
        return Text(kForbidden, "cannot sell: the login code names no account");
    }
    if (payment->answer == PaymentAnswer::Paid) {
        platform.base.Refresh(buyer.name);
    }
    return AnswerOf(*payment, *pack);
}

}  // namespace

void ServeProducts(HttpServer& server, ClientSettings& settings, PlatformServers& platform) {
    server.Answer(kProductListPath, {.body = ProductList(), .headers = {{"Content-Type", "text/xml"}}});
    server.Route(kBankPagePath, [&platform](const HttpServer::Request& request) { return Pay(request, platform); });

    using Tavrin::SettingXML;
    settings.Supply(SettingXML::TAG_ANDROID_PRODUCT_LIST, server.Url(kProductListPath) + "?vip=%d&app=%s&member=%u");
    settings.Supply(SettingXML::TAG_ANDROID_BUY_PRODUCT, server.Url(kBankPagePath) + "?lc=%s&re=%s");
    settings.Supply(SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER, "/pay?app=%s&currency=%s&amount=%.2f&point=%d&prize=%s");
}

}  // namespace desktop
