// The bank page of the stand-ins' store, over a real socket.
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <gmock/gmock.h>

#include "desktop/servers/ProductService.h"
#include "tests/support/OwnWritableFolder.h"

namespace desktop {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;

constexpr char kAccount[] = "guest";
constexpr int kPaid = 200;
constexpr int kConflict = 409;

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
std::string PageOf(const std::string& prize, const std::string& amount) {
    const std::string returnAddress =
        "%2Fpay%3Fapp%3Dsample%26currency%3DTWD%26amount%3D" + amount + "%26point%3D0%26prize%3D" + prize;
    return std::string(kBankPagePath) + "?lc=" + Accounts::LoginCode(kAccount) + "&re=" + returnAddress;
}

// The platform and its bank page, as one run of the program makes them.
struct Shop {
    explicit Shop(const std::string& accountsFile) : platform(accountsFile) {
        ServeProducts(server, settings, platform);
    }

    [[nodiscard]] int Coins() const {
        return platform.accounts.Find(kAccount)->credit.GetBalance(Brel2::CurrencyType::Coin);
    }

    PlatformServers platform;
    HttpServer server;
    SettingsFile settings;
};

class BankTest : public testing::Test, protected test::OwnWritableFolder {};

TEST_F(BankTest, APostPaysItsOrderOnceAndAPostAgainIsAnsweredAsTheFirst) {
    PlatformServers platform;
    HttpServer server;
    SettingsFile settings;
    ServeProducts(server, settings, platform);
    const auto coins = [&] { return platform.accounts.Find(kAccount)->credit.GetBalance(Brel2::CurrencyType::Coin); };

    const Answer paid = Post(server, PageOf("coins-3000", "30.00"));
    EXPECT_EQ(paid.status, kPaid);
    EXPECT_THAT(paid.body, testing::HasSubstr(R"("coins":3000)"));
    const Answer again = Post(server, PageOf("coins-3000", "30.00"));
    EXPECT_EQ(std::tie(again.status, again.body), std::tie(paid.status, paid.body));
    EXPECT_EQ(Post(server, PageOf("coins-16000", "150.00")).status, kConflict) << "one order for each login code";
    EXPECT_EQ(coins(), Accounts::kStartingCoins + 3'000);
    EXPECT_TRUE(m_writable.Has("install.key")) << "tests that run side by side share no key";
}

TEST_F(BankTest, APaidPostStaysPaidForAnotherRunOnTheSameStore) {
    const std::string store = m_writable.Path("accounts.json");
    Answer paid;
    {
        Shop first(store);
        paid = Post(first.server, PageOf("coins-3000", "30.00"));
        ASSERT_EQ(paid.status, kPaid);
    }
    Shop again(store);
    const Answer replayed = Post(again.server, PageOf("coins-3000", "30.00"));
    EXPECT_EQ(std::tie(replayed.status, replayed.body), std::tie(paid.status, paid.body));
    EXPECT_EQ(Post(again.server, PageOf("coins-16000", "150.00")).status, kConflict);
    EXPECT_EQ(again.Coins(), Accounts::kStartingCoins + 3'000);

    // As the base server counts a code that it gives; a second store on the file stands for another program.
    Shop other(store);
    other.platform.accounts.Update(kAccount, [](Account& account) { ++account.loginCodes; });
    EXPECT_EQ(Post(again.server, PageOf("coins-16000", "150.00")).status, kPaid) << "a new code pays";
    EXPECT_EQ(Post(other.server, PageOf("coins-16000", "150.00")).body,
              Post(again.server, PageOf("coins-16000", "150.00")).body);
    EXPECT_EQ(Post(other.server, PageOf("coins-3000", "30.00")).status, kConflict);
    EXPECT_EQ(other.Coins(), Accounts::kStartingCoins + 3'000 + 16'000);
}

}  // namespace
}  // namespace desktop
