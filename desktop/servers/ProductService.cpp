#include "desktop/servers/ProductService.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

#include "Kelmar/Sprintf.h"
#include "Tavrin/device/SettingXML.h"
#include "platform/json/ObjectBuilder.h"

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
    std::string account;
    const Pack* pack = nullptr;
};

// The pack is the one that the return address names, at the price that it states, and the buyer is the account of the
// login code.
std::variant<Order, HttpServer::Response> ReadOrder(const HttpServer::Request& request, const Accounts& accounts) {
    const std::string account = accounts.NameOfLoginCode(request.Field("lc"));
    if (account.empty() || !accounts.Find(account)) {
        return Text(kForbidden, "cannot sell: the login code names no account");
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
    return Order{account, pack};
}

HttpServer::Response Receipt(std::string body) {
    return {.body = std::move(body), .headers = {{"Content-Type", "application/json"}}};
}

// The bank pays one post for each login code that the lobby asked for: a purchase asks for one. A post that comes
// again before the next code is answered with the first one's receipt, and pays nothing. Both the count of codes and
// the last paid post live in the account's entry of the store, and the bank decides and pays in one change of it, so
// that a restart or another program on the same store pays no post again.
class Bank {
public:
    explicit Bank(PlatformServers& platform) : m_platform(platform) {}

    HttpServer::Response Pay(const HttpServer::Request& request) {
        auto read = ReadOrder(request, m_platform.accounts);
        if (auto* refusal = std::get_if<HttpServer::Response>(&read)) {
            return std::move(*refusal);
        }
        if (request.method != "POST") {
            return Text(kMethodNotAllowed, "cannot sell: the bank takes payments only by POST");
        }
        const auto& [account, pack] = std::get<Order>(read);
        const std::lock_guard lock(m_mutex);
        std::optional<HttpServer::Response> answer;
        bool isPaid = false;
        try {
            m_platform.accounts.Update(account, [&](Account& stored) {
                if (stored.paid && stored.paid->code == stored.loginCodes) {
                    answer =
                        stored.paid->target == request.target
                            ? Receipt(stored.paid->receipt)
                            : Text(kConflict, "cannot sell " + PrizeId(*pack) + ": this login code has paid already");
                    return;
                }
                if (!AddTo(stored, Brel2::CurrencyType::Coin, pack->coins)) {
                    answer =
                        Text(kConflict, "cannot sell " + PrizeId(*pack) + ": the account cannot hold so many coins");
                    return;
                }
                const std::string order = "bank-" + std::to_string(m_lastOrder + 1);
                answer = Receipt(json::Write(
                    json::ObjectBuilder().Add("order", order).Add("prize", PrizeId(*pack)).Add("coins", pack->coins)));
                stored.paid = BankPost{stored.loginCodes, request.target, answer->body};
                isPaid = true;
            });
        } catch (const StoreError&) {
            // The store's line names the cause.
            return Text(kServiceUnavailable, "cannot sell " + PrizeId(*pack) + ": the purchase cannot be stored now");
        }
        if (!answer) {
            return Text(kForbidden, "cannot sell: the login code names no account");
        }
        if (isPaid) {
            ++m_lastOrder;
            m_platform.base.Refresh(account);
        }
        return *std::move(answer);
    }

private:
    PlatformServers& m_platform;
    std::mutex m_mutex;
    int m_lastOrder = 0;
};

}  // namespace

void ServeProducts(HttpServer& server, SettingsFile& settings, PlatformServers& platform) {
    server.Answer(kProductListPath, {.body = ProductList(), .headers = {{"Content-Type", "text/xml"}}});
    const auto bank = std::make_shared<Bank>(platform);
    server.Route(kBankPagePath, [bank](const HttpServer::Request& request) { return bank->Pay(request); });

    using Tavrin::SettingXML;
    settings.Supply(SettingXML::TAG_ANDROID_PRODUCT_LIST, server.Url(kProductListPath) + "?vip=%d&app=%s&member=%u");
    settings.Supply(SettingXML::TAG_ANDROID_BUY_PRODUCT, server.Url(kBankPagePath) + "?lc=%s&re=%s");
    settings.Supply(SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER, "/pay?app=%s&currency=%s&amount=%.2f&point=%d&prize=%s");
}

}  // namespace desktop
