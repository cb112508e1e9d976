#include "Brel2/IUserClient.h"
#include "Brel2/Protocol/Codec.h"
#include "Brel2/Protocol/Messages.h"
#include "Kelmar/Exception.h"
#include "Kelmar/TextEncoding.h"
#include "platform/engine/Log.h"
#include "tests/Brelvan2/PlatformTest.h"
#include "tests/support/FailingReads.h"

namespace {

using namespace Brel2;
using namespace BrelLegacy;
using namespace std::string_literals;
using desktop::Accounts;
using desktop::FrameServer;
using test::WaitUntil;

struct Listener : IUserClientCallbacks, IGameClientCallbacks {
    test::Journal journal;
    // Atomic because a test changes it while a client that may read it is alive. The function
    // below has no such protection, so the tests set it only while no client exists.
    std::atomic<bool> retries = false;
    std::function<void()> onConnected = [] {};
    const Accounts* accounts = nullptr;  // which tells the account of a login code

    void OnConnectFailed(bool& retry, unsigned& delayMs) override {
        retry = retries;
        // The retry test advances the clock by this same amount.
        delayMs = 1000;
        journal.Add("failed");
    }

    void OnConnected() override {
        journal.Add("connected");
        onConnected();
    }

    void OnFoundThemes(const std::vector<ThemeInfo>& themes) override {
        for (const ThemeInfo& theme : themes) {
            journal.Add(theme.name, Kelmar::NarrowString(theme.title), theme.customStatus.Size());
        }
    }

    void OnReplyLcEncode(const std::string& code, std::uint8_t gameId, bool) override {
        // Journals the account that the code stands for, not the code itself, so that the expected
        // line can be written down beforehand, as "player1|7".
        journal.Add(accounts->NameOfLoginCode(code), int{gameId});
    }

    void OnAccessDenied() override { journal.Add("denied"); }
    void OnDisconnected() override { journal.Add("disconnected"); }
    void OnJoined() override { journal.Add("joined"); }
    void OnJoinFailed() override { journal.Add("join failed"); }
    void OnLeft() override { journal.Add("left"); }
    void OnCurrencyExchanged(const ExchangeReply& reply) override { journal.Add("exchanged", reply.themeId); }
    // The length is that of the encoded content: a string of 2046 characters counts as 2048, an
    // empty command as 0.
    void OnCommand(const Command& command) override { journal.Add(int{command.GetType()}, command.GetContentLength()); }
};

class UserClientTest : public test::PlatformTest {
protected:
    // The servers belong to the base class and so outlive the listener that points into them.
    UserClientTest() { m_listener->accounts = &m_servers.accounts; }

    // A service client can keep its user client alive after m_client is gone. Releasing them all
    // here lets the user client end before the servers do.
    ~UserClientTest() override {
        if (m_client) {
            m_client->ReleaseAllServiceClients();
        }
    }

    Lines Take(std::size_t count) { return m_listener->journal.Take(count); }

    // Returns before the outcome is known; that comes as a journal line. The pointer is set before
    // Connect, so a callback can already use m_client. A former client is let go by the
    // assignment.
    void Start(bool usePool = false) {
        m_client = IUserClient::Create(m_listener, usePool);
        m_client->Connect(Player());
    }

    void GoOnline() {
        Start();
        ASSERT_EQ(Take(1), Lines{"connected"});
    }

    // The caller must keep the result to stay in the game: once the last pointer to a game client
    // goes, the player leaves the theme.
    std::shared_ptr<IGameClient> Join(const std::string& theme, const std::string& outcome = "joined") {
        auto game = m_client->CreateGameClient(m_listener);
        game->Join(theme, {1, 2, 3});
        EXPECT_EQ(Take(1), Lines{outcome});
        return game;
    }

    // Whatever either side sent before has been handled afterwards, and nothing came of it.
    void ExpectSilence() {
        // The answer comes behind everything sent earlier on the connection, so a callback caused
        // by that would stand in the journal before this line.
        m_client->QueryLcEncode(1, false);
        EXPECT_EQ(Take(1), Lines{"player1|1"});
    }

    // Declared before the client, so it is destroyed after it and can still take the client's last
    // callback.
    const std::shared_ptr<Listener> m_listener = std::make_shared<Listener>();
    std::shared_ptr<IUserClient> m_client;
};

TEST_F(UserClientTest, KnowsTheUserWhenConnectedAndAnswersEarlyQueries) {
    // Runs inside OnConnected, so the line it adds proves that account, nickname and money are
    // known by the time of that callback, not merely soon after.
    m_listener->onConnected = [this] {
        m_listener->journal.Add(m_client->GetAccountId(), Kelmar::NarrowString(m_client->GetNickname()),
                                m_client->GetMoney(CurrencyType::Coin), m_client->IsConnected());
    };
    for (const bool usePool : {false, true}) {
        Start(usePool);
        // Both requests are made without waiting for the connection. They are held rather than
        // lost, and their answers follow "connected" in the order of asking.
        m_client->FindThemes(Servers::kGameName);
        m_client->QueryLcEncode(7, false);
        EXPECT_THROW(m_client->Connect(Player()), Kelmar::Exception);
        EXPECT_EQ(Take(5), (Lines{"connected", "1001|Player One|50000|1", "Beginner|Coral Reef|0",
                                  "Expert|Deep Trench|16", "player1|7"}));
        // Player() named the login server's port; after the login the parameters show the base
        // server that the client was sent on to.
        EXPECT_EQ(m_client->GetConnectParameters().serverPort, m_servers.base.Port());
        m_client.reset();
        // Waiting for 0 lines means not waiting at all: the disconnection must be journaled by the
        // time reset returns.
        EXPECT_EQ(m_listener->journal.Take(0), Lines{"disconnected"});
    }
}

TEST_F(UserClientTest, GoesStraightToTheBaseServerWithACheckKey) {
    m_client = IUserClient::Create(m_listener, false);
    EXPECT_THROW(m_client->Connect({}), Kelmar::Exception);
    // Disconnecting a client that never connected changes nothing: it still counts as unconnected,
    // not as disconnected.
    m_client->Disconnect();
    EXPECT_TRUE(m_client->IsUnconnected());

    ConnectParameters parameters = Player();
    parameters.serverPort = m_servers.base.Port();
    // With a key and the base server's port the login server is passed by, which its empty list of
    // attempts confirms below.
    parameters.checkKey = m_servers.accounts.IssueKey(Accounts::KeyKind::Transfer, Servers::kPlayer);
    m_client->Connect(parameters);
    ASSERT_EQ(Take(1), Lines{"connected"});
    EXPECT_TRUE(m_servers.login.Attempts().empty());

    m_servers.base.AddMoney(Servers::kPlayer, CurrencyType::RedDiamond, 5);
    // A new balance has no callback of its own. The answered query proves that the balance was
    // handled before it is read.
    ExpectSilence();
    EXPECT_EQ(m_client->GetUserCurrenciesCredit().Find("00060005").balance, 5);
    EXPECT_FALSE(m_client->IsCurrency("00000000"));
    EXPECT_THROW(std::ignore = m_client->GetUserCurrenciesCredit().Find("00000000"), Kelmar::Exception);

    m_client->Disconnect();
    EXPECT_FALSE(m_client->IsConnected());
    EXPECT_EQ(Take(1), Lines{"disconnected"});
    EXPECT_TRUE(m_client->IsDisconnected());
}

TEST_F(UserClientTest, ADenialIsNotFollowedByADisconnection) {
    // The denials strike at the login, at the registration, by a drop during the registration, and
    // once online. Each must arrive as a single "denied" with its own reason. The last case takes
    // the "connected" line itself, so that the loop finds only the denial.
    const std::pair<std::function<void()>, unsigned> cases[] = {
        {[this] { m_servers.login.Script({.denial = 10}), Start(); }, 10},
        {[this] { m_servers.base.DenyNextRegistration(8), Start(); }, 8},
        {[this] { m_servers.base.DenyNextRegistration(kDroppedWhileRegistering), Start(); }, 28},
        {[this] { GoOnline(), m_servers.base.DenyAll(3); }, 3},
    };
    for (const auto& [provoke, reason] : cases) {
        provoke();
        EXPECT_EQ(Take(1), Lines{"denied"});
        EXPECT_EQ(m_client->GetAccessDenyReason(), reason);
        m_client.reset();
        // The reset has finished the client's callbacks, so a late "disconnected" would already be
        // here.
        EXPECT_EQ(m_listener->journal.Read(), Lines{});
    }
}

TEST_F(UserClientTest, RetriesAfterTheDelayOrGivesUp) {
    m_servers.login.SetFault(FrameServer::Fault::HangUp);
    m_listener->retries = true;
    Start();
    EXPECT_EQ(Take(1), Lines{"failed"});
    // The clock stands still, so the retry cannot run before the fault is cleared. Only the 1000
    // ms below set it off.
    m_servers.login.SetFault(FrameServer::Fault::None);
    EXPECT_TRUE(m_client->IsConnecting());
    Advance(1000);
    EXPECT_EQ(Take(1), Lines{"connected"});
    // Losing an established connection is reported as "disconnected" and is not retried, although
    // retries are still on.
    m_servers.base.Stop();
    EXPECT_EQ(Take(1), Lines{"disconnected"});

    // The login server works again, but the base server is stopped, and that too counts as a
    // failed attempt.
    Start();
    EXPECT_EQ(Take(1), Lines{"failed"});
    m_listener->retries = false;
    Start();  // releases the one that waits to retry
    EXPECT_EQ(Take(1), Lines{"failed"});
    // The state changes only after the callback has returned with its refusal to retry, so it has
    // to be waited for.
    EXPECT_TRUE(WaitUntil([&] { return m_client->IsDisconnected(); }));
    m_client.reset();
    EXPECT_EQ(m_listener->journal.Read(), Lines{});
}

TEST_F(UserClientTest, SurvivesCallbacksThatThrowOrReleaseIt) {
    m_listener->onConnected = [] { throw std::runtime_error("refused"); };
    Start();
    EXPECT_EQ(Take(2), (Lines{"connected", "disconnected"}));
    m_client.reset();

    m_listener->onConnected = [] {};
    GoOnline();
    auto service = m_client->CreateServiceClient(ServiceType::Chat);
    // The handler holds a plain pointer and so does not own the client. Once both of the test's
    // pointers are dropped, the client lives on through its service client. The push then makes
    // the handler release that last hold from within its own call, and the client has to last
    // until the handler returns.
    service->AddCommandHandler("last owner",
                               [client = m_client.get()](const Command&) { client->ReleaseAllServiceClients(); });
    service.reset();
    m_client.reset();
    m_servers.base.PushFromService(ServiceType::Chat, Command(1));
    EXPECT_EQ(Take(1), Lines{"disconnected"});
}

TEST_F(UserClientTest, AMalformedMessageEndsTheConnection) {
    GoOnline();
    m_servers.base.SendBytes("\1\xC8\1\0?"s);  // of an unknown type
    ExpectSilence();
    // The content is just a count of 65535 with no entry behind it. The type is known, so this
    // cannot be skipped like the message above, and the balances held before stay in place.
    m_servers.base.SendBytes("\1\x16\2\0\xFF\xFF"s);  // balances, without those that it counts
    EXPECT_EQ(Take(1), Lines{"disconnected"});
    EXPECT_EQ(m_client->GetDisconnectReason(), DISCNT_WRONG_PROTOCOL);
    EXPECT_EQ(m_client->GetMoney(CurrencyType::Coin), Accounts::kStartingCoins);
}

// Balances that leave 0 to 2,147,483,647 or list a currency twice are refused whole, with a line; the earlier stay.
TEST_F(UserClientTest, BalancesOutOfRangeOrListedTwiceAreRefused) {
    const auto sendBalances = [this](std::vector<Currency> currencies) {
        const Protocol::Packet packet = Protocol::Encode(Protocol::Balances{std::move(currencies)});
        const auto length = static_cast<std::uint16_t>(packet.content.size());
        // Builds the frame by hand, with the length's low byte first: a content of 300 bytes would
        // give 0x2C, then 0x01. This sends balances that the server would not hold itself.
        m_servers.base.SendBytes("\1"s + static_cast<char>(packet.type) + static_cast<char>(length & 0xFF) +
                                 static_cast<char>(length >> 8) + packet.content);
        ExpectSilence();
    };
    // The second case repeats a currency under two codes, the third a code under two currencies.
    // The line names the later entry of the pair.
    const struct {
        std::vector<Currency> currencies;
        const char* line;
    } refused[] = {
        {{{CurrencyType::Coin, L"coin", "00020001", -5}},
         "cannot take the balances from the platform: currency 1's balance -5 is below 0"},
        {{{CurrencyType::Coin, L"coin", "00020001", 7}, {CurrencyType::Coin, L"coin", "00020009", 8}},
         "cannot take the balances from the platform: currency 1, code \"00020009\", is listed twice"},
        {{{CurrencyType::Coin, L"coin", "00020001", 7}, {CurrencyType::Diamond, L"gem", "00020001", 8}},
         "cannot take the balances from the platform: currency 2, code \"00020001\", is listed twice"},
    };
    GoOnline();
    for (const auto& [currencies, line] : refused) {
        SCOPED_TRACE(line);
        morva::forgetRecentErrorLines();
        sendBalances(currencies);
        EXPECT_EQ(morva::recentErrorLines(), Lines{line});
        // In the second case the first entry, 7 coins, is valid in itself. That the starting coins
        // remain shows that no part of a refused list is applied.
        EXPECT_EQ(m_client->GetMoney(CurrencyType::Coin), Accounts::kStartingCoins);
    }
    // Both ends of the range are accepted.
    sendBalances({{CurrencyType::Coin, L"coin", "", 0}, {CurrencyType::Diamond, L"gem", "", 2147483647}});
    EXPECT_EQ(m_client->GetMoney(CurrencyType::Coin), 0);
    EXPECT_EQ(m_client->GetMoney(CurrencyType::Diamond), 2147483647);
}

TEST_F(UserClientTest, AGameClientJoinsPlaysAndLeavesOnce) {
    GoOnline();
    // A failed join still returns the game client, which is where the reason is read.
    EXPECT_EQ(Join("Nowhere", "join failed")->GetJoinResult(), UserJoinGameResult::InvalidThemeName);
    const auto game = Join(Servers::kExpertTheme);
    EXPECT_EQ(std::tuple(game->GetGameId(), game->GetThemeId(), game->GetThemeTitle()),
              std::tuple(7, 2U, L"Deep Trench"s));
    EXPECT_THROW(game->Join(Servers::kExpertTheme, {}), Kelmar::Exception);
    // A string takes 2 bytes more than its characters, so 2047 would make 2049. The 2046 sent
    // below make 2048, which is the most that passes.
    EXPECT_THROW(game->SendCommand(Command(1, std::string(2047, 'x'))), Kelmar::Exception);

    // Every type, and four times what the socket buffers hold.
    Lines echoes;
    // All 256 commands, 524,288 bytes of content, are sent before an echo is looked at. Sending
    // must therefore not wait for the test to read, and the echoes must keep their order.
    for (int type = 0; type < 256; ++type) {
        game->SendCommand(Command(static_cast<std::uint8_t>(type), std::string(2046, 'x')));
        echoes.push_back(std::to_string(type) + "|2048");
    }
    EXPECT_EQ(Take(256), echoes);

    // Pushed before the leave, so it must still be delivered, and before "left".
    m_servers.base.PushExchange(Servers::kExpertTheme, {.themeId = 2});
    game->Leave();
    game->SendCommand(Command(1));
    EXPECT_EQ(Take(2), (Lines{"exchanged|2", "left"}));
    EXPECT_EQ(game->GetLeaveReason(), LeaveGameReason::UserRequest);
    ExpectSilence();
    // The silence above shows that the server has caught up. A count of 256 then means that the
    // command sent after Leave never reached it.
    EXPECT_EQ(m_servers.base.GameCommands().size(), 256U);
}

// An exchange whose amounts leave 0 to 2,147,483,647 is refused with a line, and the game goes on.
TEST_F(UserClientTest, AnExchangeOfAnAmountBelowZeroIsRefusedAlone) {
    GoOnline();
    const auto game = Join(Servers::kExpertTheme);
    // The lowest int is written as -2147483647 - 1 because 2147483648 by itself does not fit an
    // int.
    const struct {
        ExchangeReply reply;
        const char* line;
    } refused[] = {
        {{.sourceAmount = -5, .targetAmount = 10, .themeId = 2},
         "cannot take an exchange in Expert from the platform: its source amount -5 is below 0"},
        {{.sourceAmount = 10, .targetAmount = -2147483647 - 1, .themeId = 2},
         "cannot take an exchange in Expert from the platform: its target amount -2147483648 is below 0"},
    };
    for (const auto& [reply, line] : refused) {
        SCOPED_TRACE(line);
        morva::forgetRecentErrorLines();
        m_servers.base.PushExchange(Servers::kExpertTheme, reply);
        ExpectSilence();
        EXPECT_EQ(morva::recentErrorLines(), Lines{line});
    }
    m_servers.base.PushExchange(Servers::kExpertTheme, {.sourceAmount = 0, .targetAmount = 2147483647, .themeId = 2});
    // The echo, "1|0", proves that the game still carries commands after two refused exchanges.
    game->SendCommand(Command(1));
    EXPECT_EQ(Take(2), (Lines{"exchanged|2", "1|0"}));
    EXPECT_TRUE(game->IsJoined());
}

TEST_F(UserClientTest, GameClientsEndWithTheirOwnerOrTheConnection) {
    GoOnline();
    const auto kept = Join(Servers::kBeginnerTheme);
    // The result is dropped, so this player leaves Expert at once, without a "left" line, while
    // the kept client stays in Beginner.
    Join(Servers::kExpertTheme);
    ExpectSilence();
    EXPECT_EQ(m_servers.base.PlayerCount(Servers::kExpertTheme), 0U);
    EXPECT_EQ(m_servers.base.PlayerCount(Servers::kBeginnerTheme), 1U);

    m_servers.base.DropConnections();
    EXPECT_EQ(Take(2), (Lines{"left", "disconnected"}));
    EXPECT_EQ(kept->GetLeaveReason(), LeaveGameReason::ConnectionLost);
    // Without a connection a join is answered with a failure; it does not throw.
    Join(Servers::kBeginnerTheme, "join failed");
    m_client.reset();
    // A game client does not keep its owner alive: it may outlast the owner, and then has no
    // parent.
    EXPECT_EQ(kept->GetParent(), nullptr);
}

TEST_F(UserClientTest, AServiceClientFollowsItsStateAndFeedsEveryHandler) {
    GoOnline();
    const auto finance = m_client->CreateServiceClient(ServiceType::Finance);
    EXPECT_EQ(m_client->CreateServiceClient(ServiceType::Finance), finance);
    EXPECT_EQ(m_client->CreateServiceClient(ServiceType::Jackpot)->GetState(), ServiceUserState::Available);
    // Goes out before the server is given a handler for the service. It is not in the count of 1
    // checked below.
    finance->SendCommand(Command(1, "too early"));

    test::Journal& journal = m_listener->journal;
    // Added as b, removed, a, but called as a, then b: handlers run in the order of their names.
    // Each one throws, which must not keep the next from running.
    for (const std::string name : {"b", "removed", "a"}) {
        finance->AddCommandHandler(name, [&journal, name](const Command& command) {
            journal.Add(name, command.ReadContent<std::string>());
            throw std::runtime_error("the next handler still runs");
        });
    }
    EXPECT_THROW(finance->AddCommandHandler("a", {}), Kelmar::Exception);
    finance->RemoveCommandHandler("removed");
    finance->SetChangeStateHandler([&](ServiceUserState state) { journal.Add("state", static_cast<int>(state)); });

    m_servers.base.OnServiceCommand(ServiceType::Finance, [](const std::string& account, const Command&,
                                                             const auto& reply) { reply(Command(2, account)); });
    m_servers.base.SetServiceState(ServiceType::Finance, ServiceUserState::Changing);
    EXPECT_EQ(Take(1), Lines{"state|1"});
    finance->SendCommand(Command(1));
    EXPECT_EQ(Take(2), (Lines{"a|player1", "b|player1"}));
    EXPECT_EQ(m_servers.base.ServiceCommands(ServiceType::Finance).size(), 1U);

    m_client->ReleaseAllServiceClients();
    m_servers.base.PushFromService(ServiceType::Finance, Command(2, "unheard"));
    ExpectSilence();
    // The test still holds the old service client, so a new one cannot happen to get the same
    // address.
    EXPECT_NE(m_client->CreateServiceClient(ServiceType::Finance), finance);
}

// A query for a code while the installation's key cannot be read is answered alone, with the empty code that buys
// nothing and a line; the connection stays, and the next query, once the key reads, has its code.
TEST_F(UserClientTest, AQueryForACodeWhoseKeyCannotBeReadIsAnsweredWithNoCodeAndTheConnectionStays) {
    // The key is remembered outside the fixture, so one left by an earlier test must go before
    // this folder gets its own.
    desktop::ForgetCodeKeyForTests();
    GoOnline();
    ExpectSilence();                   // the key is made
    desktop::ForgetCodeKeyForTests();  // as at a new start
    {
        const test::FailingReads failingReads(m_writable.Path("install.key"), EIO);
        m_client->QueryLcEncode(3, false);
        // Waits inside the block, because reads fail only while failingReads exists. The line has
        // no account name before the bar.
        EXPECT_EQ(Take(1), Lines{"|3"});
    }
    EXPECT_THAT(morva::recentErrorLines(),
                testing::Contains(testing::HasSubstr("an empty one: cannot make or check a login code")));
    ExpectSilence();
    EXPECT_TRUE(m_client->IsConnected());
    desktop::ForgetCodeKeyForTests();  // the next test's folder holds another key
}

// A handler's failure ends the connection of its message, with a line, and nothing else.
TEST_F(UserClientTest, AServerHandlerThatFailsEndsItsConnectionAndNotTheServer) {
    m_servers.base.OnServiceCommand(ServiceType::Finance, [](const std::string&, const Command&, const auto&) {
        throw std::runtime_error("the prizes cannot be read");
    });
    GoOnline();
    m_client->CreateServiceClient(ServiceType::Finance)->SendCommand(Command(1));
    EXPECT_EQ(Take(1), Lines{"disconnected"});
    EXPECT_THAT(morva::recentErrorLines(), testing::Contains(testing::HasSubstr("the prizes cannot be read")));

    // Needed before GoOnline replaces m_client, as the service client would otherwise keep the old
    // user client alive. The new connection then shows that the server still runs.
    m_client->ReleaseAllServiceClients();
    GoOnline();
}

}  // namespace
