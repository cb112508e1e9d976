// What the SDK's account server takes as proof: of a login's account, of a player, and of a player's token.
#include <tuple>

#include <boost/algorithm/string/replace.hpp>
#include <gmock/gmock.h>

#include "desktop/servers/CommandServer.h"
#include "desktop/servers/LogService.h"
#include "desktop/servers/StoreService.h"
#include "platform/crypto/Base64.h"
#include "platform/engine/Settings.h"
#include "platform/json/ObjectBuilder.h"
#include "tests/support/SignedPost.h"

namespace desktop {
namespace {

constexpr int kOk = 200;
constexpr int kUnauthorized = 401;
constexpr int kForbidden = 403;
constexpr char kGuestToken[] = "4dda134ae97876c9cc3022030f34c1c57b8113e4";

struct Reply {
    int status = 0;
    json::Document content;
};

// A signed POST, as the SDK's client makes it.
Reply Post(CommandServer& server, const std::string& path, const json::ObjectBuilder& content) {
    const test::RawReply reply = test::SendSigned(server.Http().Port(), path, content);
    return {reply.status, json::Parse(morva::base64Decode(reply.body).value_or("")).value_or(json::Document())};
}

json::ObjectBuilder LoginOf(const std::string& type, const std::string& id, const std::string& token) {
    return std::move(json::ObjectBuilder().Add("from_type", type).Add("from_id", id).Add("from_token", token));
}

// A command of a player, as a signed-in SDK sends it.
Reply SendCommand(CommandServer& server, const std::string& orbekId, const std::string& cmdId,
                  const std::string& cmdName, const json::ObjectBuilder& data) {
    json::ObjectBuilder command;
    command.Add("orbek_id", orbekId).Add("orbek_token", server.TokenOf(orbekId)).Add("cmd_id", cmdId);
    return Post(server, "/command", command.Add("cmd_name", cmdName).Add("cmd_data", data));
}

class CommandServerTest : public testing::Test {
protected:
    // The auto id and invite code of a login that was let in.
    std::pair<std::string, std::string> LogIn(const std::string& type, const std::string& id,
                                              const std::string& token) {
        const Reply reply = Post(m_server, "/login", LoginOf(type, id, token));
        EXPECT_EQ(reply.status, kOk) << type << " " << id;
        return {json::TextOr(reply.content, "auto_id", ""), json::TextOr(reply.content, "invite_code", "")};
    }

    int Auth(const std::string& autoId, const std::string& inviteCode) {
        return Post(m_server, "/auth", json::ObjectBuilder().Add("auto_id", autoId).Add("invite_code", inviteCode))
            .status;
    }

    int Command(const std::string& orbekId, const std::string& token) {
        json::ObjectBuilder command;
        command.Add("orbek_id", orbekId).Add("orbek_token", token).Add("cmd_id", "game").Add("cmd_name", "ECHO");
        return Post(m_server, "/command", command.Add("cmd_data", json::ObjectBuilder())).status;
    }

    CommandServer m_server;
};

TEST_F(CommandServerTest, OnesOwnInviteCodeAndTokenProveNoOtherPlayer) {
    m_server.Answer("game", "ECHO", "{}");
    const auto [victimId, victimCode] = LogIn("brel2api", "1001", "1");
    const auto [autoId, inviteCode] = LogIn("android", "device-a", "device-a");
    ASSERT_EQ(autoId, "auto-10002");
    EXPECT_EQ(Auth(autoId, inviteCode), kOk);
    EXPECT_EQ(Command("10002", m_server.TokenOf("10002")), kOk);

    const std::string forgedCode = boost::replace_all_copy(inviteCode, "10002", "10001");
    const std::string forgedToken = boost::replace_all_copy(m_server.TokenOf("10002"), "10002", "10001");
    EXPECT_EQ(Auth(victimId, forgedCode), kUnauthorized);
    EXPECT_EQ(Auth(victimId, inviteCode), kUnauthorized);
    EXPECT_EQ(Command("10001", forgedToken), kUnauthorized);
    EXPECT_EQ(Command("10001", m_server.TokenOf("10002")), kUnauthorized);
    EXPECT_FALSE(m_server.IsTokenOf("10001", forgedToken));
    EXPECT_EQ(Auth(victimId, victimCode), kOk);

    const std::string before = m_server.TokenOf("10002");
    m_server.ExpireTokens();
    EXPECT_EQ(Command("10002", before), kUnauthorized);
    EXPECT_EQ(Command("10002", boost::replace_all_copy(before, "-1-", "-2-")), kUnauthorized);
    EXPECT_EQ(Command("10002", m_server.TokenOf("10002")), kOk);
}

// Each game has its server, and each server numbers its players from the same first id.
TEST_F(CommandServerTest, AnotherServersInviteCodeAndTokenProveNoPlayerHere) {
    m_server.Answer("game", "ECHO", "{}");
    const auto [victimId, victimCode] = LogIn("brel2api", "1001", "1");
    CommandServer another;
    const Reply there = Post(another, "/login", LoginOf("android", "device-a", "device-a"));
    ASSERT_EQ(json::TextOr(there.content, "auto_id", ""), victimId);

    EXPECT_EQ(Auth(victimId, json::TextOr(there.content, "invite_code", "")), kUnauthorized);
    EXPECT_EQ(Command("10001", another.TokenOf("10001")), kUnauthorized);
    EXPECT_EQ(Auth(victimId, victimCode), kOk);
    EXPECT_EQ(Command("10001", m_server.TokenOf("10001")), kOk);
}

TEST_F(CommandServerTest, EachKindOfLoginProvesWhatItCan) {
    m_server.OnLogin(
        [](const CommandServer::Account& login) { return login.type != "brel2api" || login.token == "7"; });
    const struct {
        const char* type;
        const char* id;
        const char* token;
        int status;
    } logins[] = {
        {"brel2api", "1001", "7", kOk},
        {"brel2api", "1001", "8", kForbidden},  // the platform's check
        {"android", "device-a", "device-a", kOk},
        {"android", "device-a", "device-b", kForbidden},
        {"halvo", "alice", kGuestToken, kOk},
        {"halvo", "alice", kGuestToken, kOk},
        {"halvo", "alice", "5dda134ae97876c9cc3022030f34c1c57b8113e4", kForbidden},  // not alice's first token
        {"halvo", "bob", "password", kForbidden},
        {"facebook", "fb-user", "fb-token", kOk},
        {"facebook", "fb-user", "another", kForbidden},
        {"guest", "1001", "7", kForbidden},
        {"", "1001", "7", kForbidden},
        {"android", "", "", kForbidden},
    };
    for (const auto& login : logins) {
        EXPECT_EQ(Post(m_server, "/login", LoginOf(login.type, login.id, login.token)).status, login.status)
            << login.type << " " << login.id << " " << login.token;
    }
}

TEST_F(CommandServerTest, ABindActsOnlyForTheAccountAndThePlayerThatItProves) {
    m_server.OnLogin(
        [](const CommandServer::Account& login) { return login.type != "brel2api" || login.token == "7"; });
    const auto [victimId, victimCode] = LogIn("brel2api", "1001", "7");
    const auto [autoId, inviteCode] = LogIn("android", "device-a", "device-a");
    const auto bind = [&](const std::string& boundAutoId, const std::string& code, json::ObjectBuilder login) {
        return Post(m_server, "/bind", login.Add("auto_id", boundAutoId).Add("invite_code", code)).status;
    };
    // Another's account to one's own player, and one's own account to another's player.
    EXPECT_EQ(bind(autoId, inviteCode, LoginOf("brel2api", "1001", "guessed")), kForbidden);
    EXPECT_EQ(bind(victimId, boost::replace_all_copy(inviteCode, "10002", "10001"),
                   LoginOf("android", "device-a", "device-a")),
              kForbidden);
    EXPECT_EQ(bind(victimId, inviteCode, LoginOf("android", "device-a", "device-a")), kForbidden);
    EXPECT_EQ(LogIn("brel2api", "1001", "7").first, "auto-10001");
    EXPECT_EQ(LogIn("android", "device-a", "device-a").first, "auto-10002");

    EXPECT_EQ(bind(autoId, inviteCode, LoginOf("android", "device-b", "device-b")), kOk);
    EXPECT_EQ(LogIn("android", "device-b", "device-b").first, "auto-10002");
}

// What a login leaves is kept for the server's life: the players it keeps and the length of what a login carries are
// bounded, and those kept log in as before.
TEST(CommandServerLimitsTest, ALoginPastTheMostPlayersOrWithALongIdOrTokenIsRefused) {
    morva::Settings::set(CommandServer::kMaxPlayersSetting, "2");
    morva::Settings::set(CommandServer::kMaxLoginBytesSetting, "8");
    CommandServer server;
    morva::Settings::reset();
    const auto login = [&](const std::string& id, const std::string& token) {
        return Post(server, "/login", LoginOf("android", id, token)).status;
    };
    constexpr int kServiceUnavailable = 503;
    struct Case {
        std::string id;
        int status;
    };
    const Case cases[] = {
        {"12345678", kOk}, {"123456789", kForbidden}, {"device-b", kOk}, {"device-c", kServiceUnavailable},
        {"12345678", kOk},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(login(test.id, test.id), test.status) << test.id;
    }
    EXPECT_EQ(Post(server, "/login", LoginOf("halvo", "", std::string(kGuestToken))).status, kForbidden)
        << "a guest token is longer than this server takes";
}

// A client may post logs without end: the service keeps the latest, and of a log no long body.
TEST(CommandServerLimitsTest, TheLogKeepsItsLatestRecordsAndNoLongBody) {
    morva::Settings::set("servers.maxRecords", "2");
    morva::Settings::set("servers.maxRecordedContentBytes", "16");
    CommandServer server;
    const LogService log(server);
    morva::Settings::reset();

    for (const char* text : {"first", "second", "a text longer than the limit"}) {
        ASSERT_EQ(SendCommand(server, "10001", "log", "send_stage", json::ObjectBuilder().Add("t", text)).status, kOk);
    }
    std::vector<std::tuple<std::string, std::string, std::size_t>> kept;
    for (const LogService::Entry& entry : log.Entries()) {
        kept.emplace_back(entry.command, entry.document, entry.documentBytes);
    }
    EXPECT_THAT(kept, testing::ElementsAre(std::tuple("log/send_stage", R"({"t":"second"})", 14U),
                                           std::tuple("log/send_stage", "", 36U)));
}

// The SDK store of one server, as its players' clients reach it.
class StoreOf {
public:
    static constexpr int kAccepted = 0;
    static constexpr int kRejected = 1;

    StoreOf() { ServeStore(m_server, "Play", "{}"); }

    std::string Order(const std::string& player) {
        const Reply reply = SendCommand(m_server, player, "store", "create_order", json::ObjectBuilder());
        return json::TextOr(json::Member(reply.content, "cmd_data"), "purchase_id", "");
    }

    // Paid with each order's own store token, unless another is given, as the SDK reports a store's payment.
    int Receipt(const std::string& player, const std::string& id, const std::string& token = {}) {
        const std::string payment = json::Write(
            json::ObjectBuilder().Add("Sku", "sku.gold").Add("Token", token.empty() ? "paid " + id : token));
        return ReceiptPaidWith(player, id, payment);
    }

    // The notice that the order's item was given.
    int Given(const std::string& player, const std::string& id) {
        const Reply reply = SendCommand(m_server, player, "store", "item_given",
                                        json::ObjectBuilder().Add("purchase_id", id).Add("pay_type", "Play"));
        return json::IntOr(json::Member(reply.content, "cmd_data"), "status", -1);
    }

    // `payment` is the JSON text of the receipt's "pay_data", or empty for none.
    int ReceiptPaidWith(const std::string& player, const std::string& id, const std::string& payment) {
        json::ObjectBuilder receipt;
        receipt.Add("purchase_id", id);
        if (!payment.empty()) {
            receipt.Add("pay_data", json::Parse(payment).value_or(json::Document()));
        }
        const Reply reply = SendCommand(m_server, player, "store", "receive_receipt", receipt);
        return json::IntOr(json::Member(reply.content, "cmd_data"), "status", -1);
    }

private:
    CommandServer m_server;
};

// A client may open orders without end: the store keeps the latest of each player's and of all, so that one player's
// orders never push out another's, and never gives an id twice.
TEST(CommandServerLimitsTest, TheStoreKeepsTheLatestOrdersOfEachPlayerAndOfAll) {
    morva::Settings::set("servers.maxOrders", "4");
    morva::Settings::set("servers.maxOrdersPerPlayer", "2");
    StoreOf store;
    morva::Settings::reset();
    constexpr int kAccepted = StoreOf::kAccepted;
    constexpr int kRejected = StoreOf::kRejected;

    const std::string first = store.Order("10001");
    EXPECT_THAT(first, testing::MatchesRegex("order-[0-9a-f]{16}-1"));
    const std::string run = first.substr(0, first.size() - 1);
    const std::string others = store.Order("10002");
    EXPECT_EQ(others, run + "2");
    EXPECT_EQ(store.Receipt("10001", first), kAccepted);
    std::string latest;
    for (int order = 0; order < 20; ++order) {
        latest = store.Order("10001");
    }
    EXPECT_EQ(latest, run + "22") << "an id is never given twice";
    EXPECT_EQ(store.Receipt("10001", first), kRejected) << "that player's oldest went";
    EXPECT_EQ(store.Receipt("10001", run + "21"), kAccepted);
    EXPECT_EQ(store.Receipt("10001", run + "20"), kRejected);
    EXPECT_EQ(store.Receipt("10002", others), kAccepted) << "another player's stayed";
    EXPECT_EQ(store.Receipt("10002", latest), kRejected) << "another player's";

    const std::string third = store.Order("10003");
    EXPECT_EQ(store.Receipt("10002", others), kAccepted);
    EXPECT_EQ(store.Order("10004"), run + "24");
    EXPECT_EQ(store.Receipt("10002", others), kRejected) << "the oldest of all goes at the limit of all";
    EXPECT_EQ(store.Receipt("10003", third), kAccepted);
    const std::string unknowns[] = {run + "0",  run + "25", run + "022", run + "x",   run,
                                    "order-22", "22",       "order-",    latest + "-"};
    for (const std::string& unknown : unknowns) {
        EXPECT_EQ(store.Receipt("10001", unknown), kRejected) << unknown;
    }
}

// A store token verifies one order, and an order one token, however often a client asks again after a lost reply, and
// still once the store has let that order go; payment data with other members or no token verify nothing new.
TEST(CommandServerLimitsTest, APaymentVerifiesOneOrder) {
    morva::Settings::set("servers.maxOrdersPerPlayer", "2");
    StoreOf store;
    morva::Settings::reset();
    const std::string first = store.Order("10001");
    const std::string second = store.Order("10001");
    const std::tuple<std::string, std::string, int> receipts[] = {
        {first, "token-1", StoreOf::kAccepted},  {first, "token-1", StoreOf::kAccepted},
        {second, "token-1", StoreOf::kRejected}, {first, "token-2", StoreOf::kRejected},
        {second, "token-2", StoreOf::kAccepted}, {second, "token-2", StoreOf::kAccepted},
        {second, "t", StoreOf::kRejected},
    };
    for (const auto& [order, payment, status] : receipts) {
        EXPECT_EQ(store.Receipt("10001", order, payment), status) << order << " " << payment;
    }
    const std::string third = store.Order("10001");
    EXPECT_EQ(store.Receipt("10001", first), StoreOf::kRejected) << "the first order went";
    EXPECT_EQ(store.Receipt("10001", third, "token-1"), StoreOf::kRejected) << "its token still names it";
    const std::string payments[] = {
        "", "null", "{}", R"("")", R"("token-3")", R"({"Token":""})", R"({"Token":7})", R"(["token-3"])"};
    for (const std::string& payment : payments) {
        EXPECT_EQ(store.ReceiptPaidWith("10001", third, payment), StoreOf::kRejected) << payment;
    }
    EXPECT_EQ(store.ReceiptPaidWith("10001", third, R"({"Token":"token-2","Sku":"sku.gold","Extra":1})"),
              StoreOf::kRejected)
        << "the same token with another member";
    EXPECT_EQ(store.ReceiptPaidWith("10001", third, R"({"Token":"token-3"})"), StoreOf::kAccepted);
}

// A client that was killed after it sent the notice that an item was given, and before it removed its record, sends it
// again at its next start: the store answers it as it did the first, and it changes nothing, so that the order's own
// payment still verifies it alone.
TEST(CommandServerLimitsTest, ANoticeOfAGivenItemToldAgainIsAnsweredAsTheFirst) {
    StoreOf store;
    const std::string order = store.Order("10001");
    const std::string other = store.Order("10001");
    ASSERT_EQ(store.Receipt("10001", order), StoreOf::kAccepted);
    for (int told = 0; told < 3; ++told) {
        EXPECT_EQ(store.Given("10001", order), StoreOf::kAccepted) << told;
        EXPECT_EQ(store.Given("10002", order), StoreOf::kRejected) << "another player's";
    }
    EXPECT_EQ(store.Receipt("10001", order), StoreOf::kAccepted);
    EXPECT_EQ(store.Receipt("10001", other, "paid " + order), StoreOf::kRejected);
}

// Once the store has bound as many tokens as its limit allows, a new one verifies nothing, and the bound ones still
// verify their own orders.
TEST(CommandServerLimitsTest, TheStoreBindsTokensUpToItsLimit) {
    morva::Settings::set("servers.maxPayments", "1");
    StoreOf store;
    morva::Settings::reset();
    const std::string first = store.Order("10001");
    const std::string second = store.Order("10001");
    EXPECT_EQ(store.Receipt("10001", first), StoreOf::kAccepted);
    EXPECT_EQ(store.Receipt("10001", second), StoreOf::kRejected);
    EXPECT_EQ(store.Receipt("10001", first), StoreOf::kAccepted);
}

// Each start numbers its orders under a part of its own, so that a receipt kept from an earlier run names no order of
// the next, though that has an order of the same number.
TEST(CommandServerLimitsTest, AReceiptKeptFromBeforeARestartNamesNoOrderOfTheNextRun) {
    std::string before;
    {
        StoreOf store;
        before = store.Order("10001");
        EXPECT_EQ(store.Receipt("10001", before), StoreOf::kAccepted);
    }
    StoreOf store;
    const std::string after = store.Order("10001");
    EXPECT_NE(after, before);
    EXPECT_EQ(after.substr(after.rfind('-')), before.substr(before.rfind('-'))) << "the same number";
    EXPECT_EQ(store.Receipt("10001", before), StoreOf::kRejected);
    EXPECT_EQ(store.Receipt("10001", after), StoreOf::kAccepted);
}

}  // namespace
}  // namespace desktop
