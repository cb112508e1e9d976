// The bank page of the stand-ins' store, over a real socket.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <gmock/gmock.h>

#include "desktop/servers/ProductService.h"
#include "platform/engine/Settings.h"
#include "tests/support/OwnWritableFolder.h"

namespace desktop {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;

constexpr char kAccount[] = "guest";
constexpr int kPaid = 200;
constexpr int kConflict = 409;
constexpr int kForbidden = 403;

struct Answer {
    int status = 0;
    std::string body;
};

Answer Post(const HttpServer& server, const std::string& target) {
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect({asio::ip::address_v4::loopback(), server.Port()});
    http::request<http::empty_body> request{http::verb::post, target, 11};
    request.set(http::field::host, "127.0.0.1");
    http::write(socket, request);
    boost::beast::flat_buffer buffer;
    http::response<http::string_body> response;
    http::read(socket, buffer, response);
    return {static_cast<int>(response.result_int()), response.body()};
}

// The address that the lobby's purchase of a pack posts to, with its return address encoded.
std::string PageOf(const std::string& code, const std::string& prize, const std::string& amount) {
    const std::string returnAddress =
        "%2Fpay%3Fapp%3Dsample%26currency%3DTWD%26amount%3D" + amount + "%26point%3D0%26prize%3D" + prize;
    return std::string(kBankPagePath) + "?lc=" + code + "&re=" + returnAddress;
}

// The platform and its bank page, as one run of the program makes them.
struct Shop {
    explicit Shop(const std::string& accountsFile) : platform(accountsFile) {
        ServeProducts(server, settings, platform);
    }

    [[nodiscard]] int Coins() const {
        return platform.accounts.Find(kAccount)->credit.GetBalance(Brel2::CurrencyType::Coin);
    }
    // As the base server gives one to a purchase.
    [[nodiscard]] std::string Code() const { return platform.accounts.IssuePurchaseCode(kAccount); }

    PlatformServers platform;
    HttpServer server;
    ClientSettings settings;
};

class BankTest : public testing::Test, protected test::OwnWritableFolder {};

// Two devices of one player each ask for a code and buy the same pack: each is paid, with an order of its own.
TEST_F(BankTest, EachCodePaysItsPostOnceAndItsPostAgainIsAnsweredAsItsFirst) {
    Shop shop(m_writable.Path("accounts.json"));
    const std::string stored = m_writable.Read("accounts.json");
    const std::string first = shop.Code();
    const std::string second = shop.Code();
    ASSERT_NE(first, second);
    EXPECT_EQ(m_writable.Read("accounts.json"), stored) << "a code is given without a write of the store";

    const Answer paid = Post(shop.server, PageOf(first, "coins-3000", "30.00"));
    const Answer alsoPaid = Post(shop.server, PageOf(second, "coins-3000", "30.00"));
    EXPECT_EQ(paid.status, kPaid);
    EXPECT_EQ(paid.body, R"({"order":"bank-1","prize":"coins-3000","coins":3000})");
    EXPECT_EQ(alsoPaid.body, R"({"order":"bank-2","prize":"coins-3000","coins":3000})");
    const Answer again = Post(shop.server, PageOf(first, "coins-3000", "30.00"));
    EXPECT_EQ(std::tie(again.status, again.body), std::tie(paid.status, paid.body));
    EXPECT_EQ(Post(shop.server, PageOf(second, "coins-3000", "30.00")).body, alsoPaid.body);
    EXPECT_EQ(Post(shop.server, PageOf(first, "coins-16000", "150.00")).status, kConflict) << "one order a code";
    EXPECT_EQ(Post(shop.server, PageOf(Accounts::LoginCode(kAccount), "coins-3000", "30.00")).status, kForbidden)
        << "a login code, the same for every call, buys nothing";
    EXPECT_EQ(shop.Coins(), Accounts::kStartingCoins + 6'000);
    EXPECT_TRUE(m_writable.Has("install.key")) << "tests that run side by side share no key";
}

TEST_F(BankTest, OrdersAreNumberedAcrossRunsAndProgramsOnTheSameStore) {
    const std::string store = m_writable.Path("accounts.json");
    Answer paid;
    std::string code;
    {
        Shop first(store);
        code = first.Code();
        paid = Post(first.server, PageOf(code, "coins-3000", "30.00"));
        ASSERT_EQ(paid.status, kPaid);
    }
    Shop again(store);
    Shop other(store);  // another program on the same file
    const Answer replayed = Post(other.server, PageOf(code, "coins-3000", "30.00"));
    EXPECT_EQ(std::tie(replayed.status, replayed.body), std::tie(paid.status, paid.body));
    EXPECT_EQ(Post(again.server, PageOf(again.Code(), "coins-16000", "150.00")).body,
              R"({"order":"bank-2","prize":"coins-16000","coins":16000})");
    EXPECT_EQ(Post(other.server, PageOf(other.Code(), "coins-16000", "150.00")).body,
              R"({"order":"bank-3","prize":"coins-16000","coins":16000})");
    EXPECT_EQ(other.Coins(), Accounts::kStartingCoins + 3'000 + 2 * 16'000);
    EXPECT_EQ(again.Coins(), other.Coins()) << "each reads what the other stored";
}

// As an earlier version wrote it: a count of codes and the last paid post, and no count of orders.
TEST_F(BankTest, AStoreOfAnEarlierVersionReadsAndItsOrdersGoOn) {
    const std::string receipt = R"({\"order\":\"bank-7\",\"prize\":\"coins-3000\",\"coins\":3000})";
    m_writable.Write("accounts.json",
                     R"({"version":1,"accounts":[{"name":"guest","password":"","id":1002,)"
                     R"("nickname":"Guest","verified":false,"currencies":[{"type":1,"code":"00020001",)"
                     R"("balance":53000}],"loginCodes":"3","paid":{"code":"3","target":"/shop/bank?lc=x",)"
                     R"("receipt":")" +
                         receipt + R"("}}]})");
    Shop shop(m_writable.Path("accounts.json"));
    EXPECT_EQ(shop.Coins(), 53'000);
    EXPECT_EQ(shop.platform.accounts.Find(kAccount)->profile.accountId, 1002U);
    EXPECT_EQ(Post(shop.server, PageOf(shop.Code(), "coins-3000", "30.00")).body,
              R"({"order":"bank-8","prize":"coins-3000","coins":3000})");
    EXPECT_THAT(m_writable.Read("accounts.json"), testing::HasSubstr(R"("loginCodes":"3")")) << "kept as it was";
}

// Only the latest receipts are kept; a code no newer than one whose receipt was dropped pays nothing.
TEST_F(BankTest, ACodeOlderThanTheReceiptsKeptPaysNothing) {
    morva::Settings::set(Accounts::kKeptReceiptsSetting, "2");
    Shop shop(m_writable.Path("accounts.json"));
    const std::vector<std::string> codes = {shop.Code(), shop.Code(), shop.Code(), shop.Code()};
    for (const std::string& code : {codes[0], codes[2], codes[3]}) {
        ASSERT_EQ(Post(shop.server, PageOf(code, "coins-3000", "30.00")).status, kPaid);
    }
    EXPECT_EQ(Post(shop.server, PageOf(codes[0], "coins-3000", "30.00")).status, kConflict);
    EXPECT_EQ(Post(shop.server, PageOf(codes[1], "coins-3000", "30.00")).status, kPaid) << "newer than the dropped";
    EXPECT_EQ(Post(shop.server, PageOf(codes[1], "coins-3000", "30.00")).status, kConflict) << "its receipt is dropped";
    EXPECT_EQ(Post(shop.server, PageOf(codes[3], "coins-3000", "30.00")).status, kPaid);
    EXPECT_EQ(shop.Coins(), Accounts::kStartingCoins + 12'000);
    morva::Settings::reset();
}

}  // namespace
}  // namespace desktop
