// A table's books in the platform's accounts: seating, leaving, and coins that come from elsewhere meanwhile.
#include <cerrno>

#include <boost/algorithm/string/replace.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/write.hpp>
#include <gmock/gmock.h>
#include <sys/socket.h>

#include "desktop/servers/fish/FishServer.h"
#include "desktop/servers/platform/PlatformCashier.h"
#include "platform/crypto/Base64.h"
#include "tests/support/OwnWritableFolder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace desktop {
namespace {

namespace asio = boost::asio;

constexpr char kAccount[] = "guest";
constexpr int kSeat = 2;

// A client of the table that only listens.
class Listener final : public TableServer::Peer {
public:
    void Send(std::string text) override { texts.push_back(std::move(text)); }
    void SendBytes(std::string) override {}
    void HangUp() override {}

    std::vector<std::string> texts;
};

class WalletTest : public testing::Test, protected test::OwnWritableFolder {
protected:
    int Coins() const { return m_platform.accounts.Find(kAccount)->credit.GetBalance(Brel2::CurrencyType::Coin); }

    // As a purchase does. What a seat holds is not the account's to spend elsewhere.
    bool AddCoinsFromElsewhere(int amount) {
        return m_platform.base.AddMoney(kAccount, Brel2::CurrencyType::Coin, amount);
    }

    FishTable::Player& SitDown(FishTable& table, Wallet& wallet) const {
        table.Sit(wallet.PlayerFor(kAccount, m_listener).value(), kSeat);
        m_listener->texts.clear();
        return table.PlayerAt(kSeat);
    }

    PlatformServers m_platform;
    PlatformCashier m_cashier{m_platform};
    Wallet m_wallet{&m_cashier};
    FishTable m_table;
    std::shared_ptr<Listener> m_listener = std::make_shared<Listener>();
};

TEST_F(WalletTest, ASeatPlaysItsAccountsCoinsUnderItsNicknameAndLeavesItsResultThere) {
    FishTable::Player& player = SitDown(m_table, m_wallet);
    EXPECT_EQ(player.name, "Guest");
    EXPECT_EQ(player.credit, Accounts::kStartingCoins);
    m_table.Charge(kSeat, 300);
    m_table.Pay(kSeat, 1'000);
    EXPECT_EQ(Coins(), Accounts::kStartingCoins) << "nothing is booked while the player sits";

    m_wallet.Settle(player);
    m_wallet.Settle(player);
    EXPECT_EQ(Coins(), Accounts::kStartingCoins + 700);

    const FishTable::Player house = m_wallet.PlayerFor({}, m_listener).value();
    EXPECT_EQ(std::tie(house.name, house.credit, house.account), std::tuple("Player", FishTable::kStartCredit, ""));
    EXPECT_FALSE(m_wallet.PlayerFor("nobody", m_listener));
}

TEST_F(WalletTest, CoinsFromElsewhereReachTheSeatAndAreNeitherLostNorCountedTwice) {
    struct Case {
        const char* name;
        int fromElsewhere;
        bool takenInBeforeLeaving;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"a credit that the seat has taken in",
         2'000,
         true,
         {R"({"sys":"fish_player","cmd":"reflash","data":{"trans_id":1,"seat":2,"change_coin":2000,"coin":52500}})"}},
        {"a credit that comes as the seat leaves", 2'000, false, {}},
        {"a debit, which cannot take what the seat holds", -1'000, true, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const int before = Coins();
        FishTable table;
        FishTable::Player& player = SitDown(table, m_wallet);
        table.Pay(kSeat, 500);

        const int fromElsewhere = AddCoinsFromElsewhere(test.fromElsewhere) ? test.fromElsewhere : 0;
        EXPECT_EQ(fromElsewhere == 0, test.fromElsewhere < 0);
        if (test.takenInBeforeLeaving) {
            m_wallet.TakeIn(table, kAccount);
            m_wallet.TakeIn(table, kAccount);
            EXPECT_EQ(player.credit, before + 500 + fromElsewhere);
        }
        EXPECT_EQ(m_listener->texts, test.told);
        m_wallet.Settle(player);
        table.Leave(kSeat);
        m_wallet.TakeIn(table, kAccount);
        EXPECT_EQ(Coins(), before + 500 + fromElsewhere);
    }
}

TEST_F(WalletTest, TheLobbysLoginMustCarryTheCheckKeyOfTheAccountsSignIn) {
    const std::uint32_t key = m_platform.accounts.IssueKey(Accounts::KeyKind::Transfer, kAccount);
    const std::string id = std::to_string(m_platform.accounts.Find(kAccount)->profile.accountId);
    const std::string wrongKey = std::to_string(key ^ 1U);
    struct Case {
        CommandServer::Account login;
        bool admitted;
        std::string account;
    };
    const Case cases[] = {
        {{Wallet::kLobbyLogin, id, std::to_string(key)}, true, kAccount},
        {{Wallet::kLobbyLogin, id, wrongKey}, false, kAccount},
        {{Wallet::kLobbyLogin, id + "x", std::to_string(key)}, false, ""},
        {{Wallet::kLobbyLogin, "999", std::to_string(key)}, false, ""},
        {{Wallet::kLobbyLogin, id, ""}, false, kAccount},
        {{"guest", id, std::to_string(key)}, true, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.login.type + " " + test.login.id + " " + test.login.token);
        EXPECT_EQ(m_wallet.Admits(test.login), test.admitted);
        EXPECT_EQ(m_wallet.AccountOf(test.login), test.account);
    }
    EXPECT_TRUE(Wallet(nullptr).Admits({Wallet::kLobbyLogin, id, wrongKey})) << "without a platform, all is house play";
}

// One text each way over the table's socket.
std::string Ask(const TableServer& socket, const std::string& text) {
    asio::io_context context;
    asio::ip::tcp::socket client(context);
    client.connect({asio::ip::address_v4::loopback(), socket.Port()});
    asio::write(client, asio::buffer(morva::base64Encode(text) + '\0'));
    std::string answer;
    const std::size_t end = asio::read_until(client, asio::dynamic_buffer(answer), '\0');
    return morva::base64Decode(answer.substr(0, end - 1)).value_or("");
}

TEST_F(WalletTest, TheTableServerAdmitsOnlyTheTokenOfThePlayerWhoseSocketItIs) {
    FishServer server(FishGame::First, FishServer::Life::Still, &m_cashier);
    const std::string token = server.Web().TokenOf("10001");
    const auto auth = [&](const std::string& sentToken) {
        return Ask(server.Socket(),
                   R"({"cmd":"auth","sn":1,"data":{"orbek_id":"10001","orbek_token":")" + sentToken + R"("}})");
    };
    EXPECT_EQ(auth(token), R"({"ret":"auth","sn":1,"data":{"status":0}})");
    const std::string anothersToken = boost::replace_all_copy(server.Web().TokenOf("10002"), "10002", "10001");
    for (const std::string& forged :
         {std::string("token-10002-1"), std::string("token-10001-1"), std::string("token-10001"), anothersToken}) {
        EXPECT_THAT(auth(forged), testing::HasSubstr(R"("status":{"id":1})")) << forged;
    }
    EXPECT_NE(server.Web().InviteCodeOf("10001"), "invite-10001") << "the login alone tells the invite code";
}

TEST(TableServerTest, AHandlerThatThrowsFailsItsCommandAndNothingElse) {
    TableServer socket;
    socket.On("throws", [](const TableServer::Command&) { throw std::runtime_error("no such seat"); });
    socket.On("answers", [](const TableServer::Command& command) { command.Reply(R"({"status":0})"); });
    EXPECT_THAT(Ask(socket, R"({"cmd":"throws","sn":1,"data":{}})"), testing::HasSubstr(R"("status":{"id":1})"));
    EXPECT_EQ(Ask(socket, R"({"cmd":"answers","sn":2,"data":{}})"), R"({"ret":"answers","sn":2,"data":{"status":0}})");
}

TEST(TableServerTest, AFrameThatNeverEndsClosesItsConnectionAndNothingElse) {
    TableServer socket;
    socket.On("answers", [](const TableServer::Command& command) { command.Reply(R"({"status":0})"); });
    asio::io_context context;
    asio::ip::tcp::socket client(context);
    client.connect({asio::ip::address_v4::loopback(), socket.Port()});
    const timeval patience{.tv_sec = 20, .tv_usec = 0};  // a server that holds on fails the test instead of hanging it
    ::setsockopt(client.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    boost::system::error_code error;
    asio::write(client, asio::buffer(std::string(2 << 20, 'A')), error);  // no closing NUL
    char byte = 0;
    const ssize_t read = ::recv(client.native_handle(), &byte, 1, 0);  // asio would wait past the patience
    EXPECT_TRUE(read == 0 || (read < 0 && errno == ECONNRESET)) << "the server held on to the connection";
    EXPECT_EQ(Ask(socket, R"({"cmd":"answers","sn":1,"data":{}})"), R"({"ret":"answers","sn":1,"data":{"status":0}})");
}

TEST_F(WalletTest, AServerTakesInWhatTheAccountGetsMeanwhileAndBooksTheSeatsThatAreLeftWhenItCloses) {
    {
        FishServer server(FishGame::First, FishServer::Life::Still, &m_cashier);
        server.WithTable([&](FishTable& table) { SitDown(table, server.Money()); });
        AddCoinsFromElsewhere(300);
        ASSERT_TRUE(test::WaitUntil([&] {
            return server.WithTable([](FishTable& table) { return table.PlayerAt(kSeat).credit; }) ==
                   Accounts::kStartingCoins + 300;
        }));
        server.WithTable([](FishTable& table) { table.Pay(kSeat, 50); });
        EXPECT_EQ(Coins(), Accounts::kStartingCoins + 300);
    }
    EXPECT_EQ(Coins(), Accounts::kStartingCoins + 350);
}

TEST_F(WalletTest, TwoTablesOfTwoProgramsOnOneAccountStakeWhatItHoldsOnce) {
    test::TempFolder folder;
    PlatformServers first(folder.Path("accounts.json"));
    PlatformServers second(folder.Path("accounts.json"));
    PlatformCashier firstCashier{first};
    PlatformCashier secondCashier{second};
    Wallet firstWallet{&firstCashier};
    Wallet secondWallet{&secondCashier};
    FishTable firstTable;
    FishTable secondTable;

    FishTable::Player& atFirst = SitDown(firstTable, firstWallet);
    EXPECT_EQ(atFirst.credit, Accounts::kStartingCoins);
    EXPECT_THROW(static_cast<void>(secondWallet.PlayerFor(kAccount, m_listener)), CoinsInPlay)
        << "no seat of the other table plays coins that this one holds";
    firstTable.Charge(kSeat, Accounts::kStartingCoins);
    ASSERT_TRUE(second.base.AddMoney(kAccount, Brel2::CurrencyType::Coin, 3'000)) << "a purchase in the other program";
    FishTable::Player& atSecond = SitDown(secondTable, secondWallet);
    EXPECT_EQ(atSecond.credit, 3'000) << "the other table sees only what is left";
    secondTable.Pay(kSeat, 400);

    EXPECT_TRUE(firstWallet.Settle(atFirst));
    EXPECT_TRUE(secondWallet.Settle(atSecond));
    EXPECT_EQ(Accounts(folder.Path("accounts.json")).Find(kAccount)->credit.GetBalance(Brel2::CurrencyType::Coin),
              3'400);
}

}  // namespace
}  // namespace desktop
