/*
 * Runs the finance component and its client through their exchange with the finance service: the
 * opening commands, the prize list, claims in batches and the amounts reported back. Commands sent
 * are compared as type and hexadecimal content, and results as the lines that the Lua function
 * Hear recorded. In some tests the desktop platform's service answers by itself; in the others
 * SilenceService stops that and the test passes replies in. Sent and Heard consume what they
 * return, so the order of the checks matters.
 */
#include <gmock/gmock.h>

#include "Kelmar/Sprintf.h"
#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CompMgr.h"
#include "Tavrin/money/FinanceClient.h"
#include "Tavrin/money/FinanceComp.h"
#include "Tavrin/net/AwaitedReply.h"
#include "Tavrin/net/QueueLimits.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "tests/support/LobbyTest.h"

namespace Tavrin {
namespace {

using Brel2::Command;
using Finance::kCoinCode;
using Finance::kDiamondCode;
using Finance::kRedDiamondCode;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr auto kService = Brel2::ServiceType::Finance;
constexpr auto& kPlayer = desktop::PlatformServers::kPlayer;
// Heard with a sum of several prizes and with a pushed total; a prize claimed alone is heard with
// its own text.
const std::string kAutomatic = "\xA6\xDB\xB0\xCA\xBB\xE2\xA8\xFA";

// The header's count is taken from the items, which follow it in the order given. With isLast
// false the list stays open and the receiver goes on gathering.
Command Chunk(const std::vector<Brel2::PrizeItemContent>& items, bool isLast = true) {
    Command chunk(12, Brel2::SequenceCommandHeader{1, isLast, static_cast<std::uint16_t>(items.size())});
    for (const auto& item : items) {
        chunk.WriteContent(item);
    }
    return chunk;
}

// Whatever their result bytes say.
Command Claimed(const Finance::ClaimBatch& itemIds) {
    Finance::ClaimResults results;
    std::ranges::transform(itemIds, results.begin(), [](auto id) {
        return Brel2::GetPrizeItemResultContent{0xFF, id};
    });
    return {14, results};
}

// A sent command whose content is these 32-bit numbers, each below 256.
std::string Words(int type, std::initializer_list<int> numbers) {
    std::string line = std::to_string(type) + ' ';
    for (const int number : numbers) {
        // The number is the lowest byte of a little-endian word, so 28 becomes 1c000000. From 256
        // on, %02x would give a third digit.
        line += Kelmar::Sprintf("%02x000000", number);
    }
    return line;
}

class FinanceTest : public test::LobbyTest {
protected:
    // The test speaks for the service.
    void SilenceService() {
        // The empty handler replaces just the service's answers. Commands are still recorded, so
        // Sent goes on working.
        Platform().base.OnServiceCommand(kService, [](const auto&...) {});
    }

    void StartFinance() {
        SignIn();
        StartComponents({FinanceComp::kId});
        Run("finance = Tavrin.GetFinanceComp(); finance:SetAutoGetPrizeCallback(Hear)");
    }

    static void Receive(const Command& command) {
        // OnCommand puts the command in a queue; the frames stepped afterwards are what takes it
        // out and handles it.
        Comp<FinanceComp>().OnCommand(command);
        StepFrames();
    }

    // What the service has got since the last call, each as its type and its content in hexadecimal.
    Lines Sent() {
        bool isAnswered = false;  // the answer comes after all that was sent before the query
        Net().QueryLcEncode([&](const std::string&) { isAnswered = true; });
        EXPECT_TRUE(StepWhileWaiting([&] { return isAnswered; }));
        Lines lines;
        // m_seen lives on between calls, so an empty result means that nothing was sent since the
        // last call.
        for (const auto commands = Platform().base.ServiceCommands(kService); m_seen < commands.size(); ++m_seen) {
            lines.push_back(std::to_string(commands[m_seen].GetType()) + ' ' +
                            morva::toHex(commands[m_seen].GetContent()));
        }
        return lines;
    }

private:
    std::size_t m_seen = 0;
};

// A claim holds seven ids, so nine prizes take two: 1 to 7 are worth 28, and 8 and 9 are worth 17,
// 45 in all. The second claim goes out after the first is answered and its sum sent back in
// command 16.
TEST_F(FinanceTest, NinePrizesAreClaimedInTwoBatches) {
    for (std::uint32_t amount = 1; amount <= 9; ++amount) {
        Outside().finance->Award(kPlayer, amount, L"gift");
    }
    StartFinance();
    EXPECT_THAT(Heard(2), ElementsAre("7 28 " + kAutomatic, "7 17 " + kAutomatic));
    // Unused places in a claim are 0. In command 16 a sum stands at the index that is its
    // currency's number: red diamonds are 7, so 28 is in the eighth word.
    EXPECT_THAT(Sent(), ElementsAre("11 ", "17 12000000", "12 05", Words(13, {1, 2, 3, 4, 5, 6, 7}),
                                    Words(16, {0, 0, 0, 0, 0, 0, 0, 28}), Words(13, {8, 9, 0, 0, 0, 0, 0}),
                                    Words(16, {0, 0, 0, 0, 0, 0, 0, 17})));
    EXPECT_EQ(Net().GetUserClient()->GetMoney(Brel2::CurrencyType::RedDiamond), 45);
}

// The balance's limit refuses a prize as it refuses a purchase: the prize is not paid, and the balance keeps to it.
TEST_F(FinanceTest, APrizeThatWouldPassTheBalancesLimitIsNotPaid) {
    using Brel2::CurrencyType::RedDiamond;
    constexpr std::int64_t kMost = desktop::Accounts::kMaxBalance;
    // The balance is put 5 below the limit before the login, so of the three awards just the one
    // of exactly 5 fits.
    ASSERT_TRUE(Platform().accounts.Update(kPlayer, [&](desktop::Account& account) {
        for (Brel2::Currency& currency : account.credit.currencies) {
            if (currency.type == RedDiamond) {
                currency.balance = static_cast<std::int32_t>(kMost - 5);
            }
        }
    }));
    Outside().finance->Award(kPlayer, 3'000'000'000U, L"past any balance");
    Outside().finance->Award(kPlayer, 10, L"past the limit");
    Outside().finance->Award(kPlayer, 5, L"up to the limit");
    StartFinance();
    EXPECT_THAT(Heard(), ElementsAre("7 5 up to the limit"));
    // Called for its wait: afterwards the platform has got all that the client sent, and the
    // balances can be compared.
    std::ignore = Sent();
    EXPECT_EQ(Platform().accounts.Find(kPlayer)->credit.GetBalance(RedDiamond), kMost);
    EXPECT_EQ(Net().GetUserClient()->GetMoney(RedDiamond), kMost);
}

// No prize is waiting at the start, so the opening asks for no list; the award's notice brings
// that request later.
TEST_F(FinanceTest, ANoticeFetchesThePrizeAndASingleOneKeepsItsText) {
    StartFinance();
    EXPECT_THAT(Sent(), ElementsAre("11 ", "17 12000000"));
    Outside().finance->Award(kPlayer, 100, L"紅鑽");
    EXPECT_THAT(Heard(), ElementsAre("7 100 紅鑽"));
    EXPECT_THAT(Sent(), ElementsAre("12 00", testing::_, testing::_));
}

// A scene that lists the component waits for the player to sign in.
TEST_F(FinanceTest, AScenesFinanceStartsWithTheLogin) {
    StartLobby();
    Tavrin::CompMgr& components = *Tavrin::Baal::GetInstance()->GetCompMgr();
    components.AddComp(FinanceComp::kId);
    StepFrames(5);
    EXPECT_FALSE(components.IsStartUp(FinanceComp::kId));
    SignIn();
    ASSERT_TRUE(StepWhileWaiting([&] { return components.IsStartUp(FinanceComp::kId); }));
    EXPECT_THAT(Sent(), ElementsAre("11 ", "17 12000000"));
}

TEST_F(FinanceTest, TheOpeningWaitsForTheServiceAndTheListIsAskedForOnce) {
    SilenceService();
    // Unavailable from before the login, the service holds the opening commands back; they go out
    // in order once the state changes.
    Platform().base.SetServiceState(kService, Brel2::ServiceUserState::Unavailable);
    StartFinance();
    EXPECT_THAT(Sent(), IsEmpty());
    Platform().base.SetServiceState(kService, Brel2::ServiceUserState::Available);
    // Waits on the platform's own count, because a call of Sent would consume the pair that is
    // checked below.
    ASSERT_TRUE(StepWhileWaiting([&] { return Platform().base.ServiceCommands(kService).size() == 2; }));
    for (const std::uint8_t kind : {0, 2, 3, 4}) {
        Receive({11, kind});
    }
    EXPECT_THAT(Sent(), ElementsAre("11 ", "17 12000000"));
    // Kind 1 asks for the list, and its byte goes back in the request. Kind 5 arrives while that
    // list is still awaited, so it asks for nothing, and neither does the bare command 16.
    Receive({11, std::uint8_t{1}});
    Receive({11, std::uint8_t{5}});
    Receive(Command(16));
    EXPECT_THAT(Sent(), ElementsAre("12 01"));
}

// A result that names no claimed prize ends only itself: the claim is no longer awaited, and goes again.
TEST_F(FinanceTest, OnlyRedDiamondsAreClaimedAndAResultForNoneEndsOnlyItself) {
    SilenceService();
    StartFinance();
    std::ignore = Sent();
    // Five are left out: the first has its flag set, the second is worth 0, the third is in coins,
    // and the next two have codes that are not the red diamond's. The others are claimed by rising
    // id, 6 before 7, although the list has 7 first.
    Receive(Chunk({{1, kRedDiamondCode, 5, true},
                   {2, kRedDiamondCode, 0},
                   {3, kCoinCode, 5},
                   {4, "00990099", 5},
                   {5, "no code", 5},
                   {7, kRedDiamondCode, 70},
                   {6, kRedDiamondCode, 60}}));
    morva::forgetRecentErrorLines();
    Receive(Claimed({1, 3}));
    // The first of the equal claims followed the list; the second is the repeat after the refused
    // result.
    EXPECT_THAT(Sent(), ElementsAre(Words(13, {6, 7, 0, 0, 0, 0, 0}), Words(13, {6, 7, 0, 0, 0, 0, 0})));
    EXPECT_THAT(morva::recentErrorLines(),
                ElementsAre("cannot take a claim result from the finance service: it names no prize that was claimed"));

    Run("finance:ClearCallback()");
    // An id named twice counts once, so 60 is sent back and not 120. Prize 7, which the result did
    // not name, is claimed again, callback or not.
    Receive(Claimed({6, 6}));
    EXPECT_THAT(Sent(), ElementsAre(Words(16, {0, 0, 0, 0, 0, 0, 0, 60}), Words(13, {7, 0, 0, 0, 0, 0, 0})));
    EXPECT_THAT(Heard(0), IsEmpty());
}

// The platform's balances give the red diamond a code of their own: a prize under that code is claimed once, and the
// scripts hear of it.
TEST_F(FinanceTest, ARedDiamondUnderThePlatformsOwnCodeIsClaimedOnceAndTold) {
    using Brel2::CurrencyType::RedDiamond;
    constexpr char kOwnCode[] = "00060006";
    ASSERT_TRUE(Platform().accounts.Update(kPlayer, [&](desktop::Account& account) {
        for (Brel2::Currency& currency : account.credit.currencies) {
            if (currency.type == RedDiamond) {
                currency.code = kOwnCode;
            }
        }
    }));
    // The award carries the code just written into the account, and it has to be recognised as
    // currency 7 to be claimed.
    Outside().finance->Award(kPlayer, 40, L"gift", kOwnCode);
    StartFinance();
    EXPECT_THAT(Heard(), ElementsAre("7 40 gift"));
    EXPECT_THAT(Sent(), ElementsAre("11 ", "17 12000000", "12 05", Words(13, {1, 0, 0, 0, 0, 0, 0}),
                                    Words(16, {0, 0, 0, 0, 0, 0, 0, 40})));
    StepFrames(5);
    EXPECT_THAT(Sent(), IsEmpty()) << "claimed again";
    EXPECT_EQ(Net().GetUserClient()->GetMoney(RedDiamond), 40);
}

// A claim result is taken only for the prizes that the claim sent: the others that it names are passed over, with a
// line, and one that names none of them is refused, and the claim goes again.
TEST_F(FinanceTest, AClaimResultIsTakenOnlyForThePrizesThatTheClaimSent) {
    SilenceService();
    StartFinance();
    std::ignore = Sent();
    std::vector<Brel2::PrizeItemContent> items;
    for (std::uint32_t id = 1; id <= 9; ++id) {
        items.push_back({.itemId = id, .code = kRedDiamondCode, .amount = id * 10, .text = L"gift"});
    }
    Receive(Chunk(items));
    EXPECT_THAT(Sent(), ElementsAre(Words(13, {1, 2, 3, 4, 5, 6, 7})));

    morva::forgetRecentErrorLines();
    // Prizes 8 and 9 are on the list but not among the seven that this claim sent, so the whole
    // result is refused.
    Receive(Claimed({8, 9}));
    EXPECT_THAT(Sent(), ElementsAre(Words(13, {1, 2, 3, 4, 5, 6, 7})));
    EXPECT_THAT(Heard(0), IsEmpty());
    EXPECT_THAT(morva::recentErrorLines(),
                ElementsAre("cannot take a claim result from the finance service: it names no prize that was claimed"));

    morva::forgetRecentErrorLines();
    // Of these, the claim sent just 2, so 20 is taken. The next claim keeps the six still open and
    // puts 8 in the free place, while 9 goes on waiting.
    Receive(Claimed({8, 2, 9}));
    EXPECT_THAT(Sent(), ElementsAre(Words(16, {0, 0, 0, 0, 0, 0, 0, 20}), Words(13, {1, 3, 4, 5, 6, 7, 8})));
    EXPECT_THAT(Heard(), ElementsAre("7 20 gift"));
    EXPECT_THAT(morva::recentErrorLines(),
                ElementsAre("cannot take all of a claim result from the finance service: it names prizes that the "
                            "claim did not send (8, 9), which are passed over"));
}

// The service answers nothing: each question goes again once the reply limit has passed, with a line, and not before.
TEST_F(FinanceTest, AQuestionThatTheServiceDoesNotAnswerGoesAgainAtTheReplyLimit) {
    constexpr std::chrono::seconds kLimit{60};
    morva::Settings::set(kReplyLimitSetting, std::to_string(std::chrono::milliseconds(kLimit).count()));
    SilenceService();
    StartFinance();
    EXPECT_THAT(Sent(), ElementsAre("11 ", "17 12000000"));
    // Checks one round of a question: nothing goes out after 30 seconds, and after 60 the same
    // command goes once, with one line. The clock is moved by hand, and Sent steps the frames in
    // which the component notices it.
    const auto goesAgain = [&](const std::string& sent, const std::string& question, const std::string& next) {
        SCOPED_TRACE(question);
        morva::forgetRecentErrorLines();
        morva::Clock::advance(kLimit / 2);
        EXPECT_THAT(Sent(), IsEmpty());
        morva::Clock::advance(kLimit / 2);
        EXPECT_THAT(Sent(), ElementsAre(sent));
        EXPECT_THAT(morva::recentErrorLines(),
                    ElementsAre("cannot take " + question +
                                " from the finance service: it did not answer within 60000 ms; " + next));
    };
    goesAgain("11 ", "whether the player has prizes", "it is asked again");
    Receive({11, std::uint8_t{5}});
    EXPECT_THAT(Sent(), ElementsAre("12 05"));
    goesAgain("12 05", "the prize list", "it is asked for again");
    Receive(Chunk({{.itemId = 4, .code = kRedDiamondCode, .amount = 5, .text = L"gift"}}));
    EXPECT_THAT(Sent(), ElementsAre(Words(13, {4, 0, 0, 0, 0, 0, 0})));
    goesAgain(Words(13, {4, 0, 0, 0, 0, 0, 0}), "the result of a claim", "the claim goes again");
    Receive(Claimed({4}));
    EXPECT_THAT(Sent(), ElementsAre(Words(16, {0, 0, 0, 0, 0, 0, 0, 5})));
    EXPECT_THAT(Heard(), ElementsAre("7 5 gift"));
    // Command 16 awaits no answer, so a whole limit later there is nothing to repeat.
    morva::Clock::advance(kLimit);
    EXPECT_THAT(Sent(), IsEmpty()) << "what was answered goes again";
}

TEST_F(FinanceTest, MalformedCommandsAreSkippedAndFiveAreHandledInAFrame) {
    using enum Brel2::CurrencyType;
    StartFinance();
    // Queued with no frame in between, these five commands without content use up what one frame
    // handles.
    for (const std::uint8_t type : {11, 12, 14, 19, 200}) {
        Comp<FinanceComp>().OnCommand(Command(type));
    }
    Run("finance:SetAutoGetPrizeCallback(function(...) called = true; Hear(...); error('in the script') end)");
    // As the sixth command it is still waiting when called is read below. Of its three entries,
    // the coins are passed over.
    Receive({19, Brel2::AttainMoney{9, 1, {}, {{RedDiamond, 3}, {Coin, 4}, {RedDiamond, 5}}}});
    EXPECT_EQ(Show("called"), "nil");
    EXPECT_THAT(Heard(2), ElementsAre("7 3 " + kAutomatic, "7 5 " + kAutomatic));
    EXPECT_THAT(TakeLuaErrors(), testing::SizeIs(2));

    StopComponents({FinanceComp::kId});
    // The scripts' old handle outlives the component; a call through it has to fail as a Lua
    // error, which pcall turns into false.
    EXPECT_EQ(Show("Tavrin.GetFinanceComp(), (pcall(finance.ClearCallback, finance))"), "nil false");
}

// What the scripts hear fits 32 signed bits, as every balance does: a prize, a sum or a total past that is refused.
TEST_F(FinanceTest, AmountsAndSumsPastWhatABalanceHoldsAreRefused) {
    using enum Brel2::CurrencyType;
    constexpr std::uint32_t kMost = 2147483647;
    SilenceService();
    StartFinance();
    std::ignore = Sent();
    morva::forgetRecentErrorLines();
    // Prize 1 is too large on its own and is not claimed. Prizes 2 and 3 each just fit, but their
    // sum, 4294967294, does not.
    Receive(Chunk({{1, kRedDiamondCode, 3'000'000'000U}, {2, kRedDiamondCode, kMost}, {3, kRedDiamondCode, kMost}}));
    EXPECT_THAT(Sent(), ElementsAre(Words(13, {2, 3, 0, 0, 0, 0, 0})));
    Receive(Claimed({2, 3}));
    Receive({19, Brel2::AttainMoney{0, 0, {}, {{RedDiamond, 3'000'000'000U}, {RedDiamond, kMost}}}});
    // A refused sum is not sent back in command 16, and its prizes are not claimed again.
    EXPECT_THAT(Sent(), IsEmpty());
    EXPECT_THAT(Heard(), ElementsAre("7 2147483647 " + kAutomatic));
    const std::string refused =
        "cannot take %s from the finance service: %s is past the most that a balance holds, "
        "2147483647";
    EXPECT_THAT(morva::recentErrorLines(),
                ElementsAre(morva::formatText(refused.c_str(), "prize 1's amount", "3000000000"),
                            morva::formatText(refused.c_str(), "the claimed prizes of currency 7", "4294967294"),
                            morva::formatText(refused.c_str(), "a total of red diamonds", "3000000000")));
}

// Past the limit, what comes is dropped and the connection to the platform closes, with a line.
TEST_F(FinanceTest, CommandsPastTheQueuesLimitCloseTheConnection) {
    using enum Brel2::CurrencyType;
    morva::Settings::set(kCommandQueueLimitSetting, "4");
    StartFinance();
    morva::forgetRecentErrorLines();
    for (std::uint32_t amount = 1; amount <= 6; ++amount) {
        // No frame runs in this loop, so the queue only fills: 1 to 4 stay, the fifth passes the
        // limit, and the sixth adds no second line.
        Comp<FinanceComp>().OnCommand({19, Brel2::AttainMoney{0, 0, {}, {{RedDiamond, amount}}}});
    }
    EXPECT_THAT(morva::recentErrorLines(),
                ElementsAre("cannot take more from the platform: the finance commands are past the limit of 4 waiting "
                            "for the main thread; the connection closes"));
    EXPECT_TRUE(StepWhileWaiting([] { return !Net().IsConnected(); }));
    EXPECT_THAT(Heard(4),
                ElementsAre("7 1 " + kAutomatic, "7 2 " + kAutomatic, "7 3 " + kAutomatic, "7 4 " + kAutomatic));
    StepFrames(2);
    EXPECT_THAT(Heard(0), IsEmpty());
    // What the closed connection still delivers is not queued, though the queue has room again.
    Comp<FinanceComp>().OnCommand({19, Brel2::AttainMoney{0, 0, {}, {{RedDiamond, 7}}}});
    StepFrames(2);
    EXPECT_THAT(Heard(0), IsEmpty());
}

TEST_F(FinanceTest, APrizeListPastItsLimitClosesTheConnection) {
    morva::Settings::set(kListLimitSetting, "10");
    SilenceService();
    StartFinance();
    morva::forgetRecentErrorLines();
    for (std::uint32_t chunk = 0; chunk < 3; ++chunk) {
        // No chunk is the last, so the list grows to 4, then 8, and the third chunk would make it
        // 12, past the limit of 10.
        Receive(Chunk({{chunk * 4 + 1, kRedDiamondCode, 5},
                       {chunk * 4 + 2, kRedDiamondCode, 5},
                       {chunk * 4 + 3, kRedDiamondCode, 5},
                       {chunk * 4 + 4, kRedDiamondCode, 5}},
                      false));
    }
    EXPECT_THAT(morva::recentErrorLines(),
                ElementsAre("cannot take more from the platform: the prize list cannot be gathered: the list holds "
                            "more than 10 items; the connection closes"));
    EXPECT_TRUE(StepWhileWaiting([] { return !Net().IsConnected(); }));
}

// Runs a FinanceClient without the component and is itself its listener, so reports are collected
// as lines instead of reaching scripts. The service is silent: its replies come through Give.
class FinanceClientTest : public FinanceTest, public FinanceClient::Listener {
protected:
    FinanceClientTest() {
        SilenceService();
        SignIn();
        client.OnStart();
        client.Process();
        EXPECT_THAT(Sent(), ElementsAre("17 16000000"));
    }

    // All commands are handed over before the single call of Process, so one pass handles them in
    // their order.
    void Give(std::initializer_list<Command> commands) {
        for (const Command& command : commands) {
            client.OnCommand(command);
        }
        client.Process();
    }

    void OnIcoinTotal(std::uint32_t amount, const std::string& text) override {
        reports.push_back(Kelmar::Sprintf("icoin %u%s", amount, text));
    }
    void OnAttained(Brel2::CurrencyType currency, std::uint32_t amount, const std::string& text) override {
        reports.push_back(Kelmar::Sprintf("%u %u %s", currency, amount, text));
    }

    FinanceClient client{this};
    Lines reports;
};

// Prize 2, in red diamonds, is not claimed by this client. The two coin prizes make 10 + 20 = 30
// and are told with the general text; the lone diamond prize keeps its own. The sums stand at
// index 1 and 2, their currencies' numbers.
TEST_F(FinanceClientTest, ClaimsCoinsAndDiamonds) {
    Give({{11, std::uint8_t{1}},
          {11, std::uint8_t{3}},
          Chunk(
              {{1, kDiamondCode, 2, false, L"gem"}, {2, kRedDiamondCode, 9}, {3, kCoinCode, 10}, {4, kCoinCode, 20}})});
    Give({Claimed({1, 3, 4})});
    EXPECT_THAT(Sent(), ElementsAre("12 03", Words(13, {1, 3, 4, 0, 0, 0, 0}), Words(16, {0, 30, 2, 0, 0, 0, 0, 0})));
    EXPECT_THAT(reports, ElementsAre("1 30 " + kAutomatic, "2 2 gem"));
}

// Command 18 has an open total sent back, once. The first finds none, 50 goes back although two
// follow it, and 60, which came with a 0, is reported but not sent back. In the second round 70
// goes back, and the 90 with its 0 leaves neither report nor command.
TEST_F(FinanceClientTest, ReportsTotalsAndSynchronisesEachOnce) {
    const Command sync(18);
    Give({sync, {13, Brel2::AttainIcoin{50, 1}}, sync, sync, {13, Brel2::AttainIcoin{60, 0}}, sync});
    Give({{19, Brel2::AttainMoney{70, 2, {}, {{Brel2::CurrencyType::GoldPig, 8}}, 90, 0}}, sync});
    EXPECT_THAT(Sent(), ElementsAre(Words(16, {50}), Words(16, {70})));
    EXPECT_THAT(reports, ElementsAre("icoin 50", "icoin 60", "1 70 " + kAutomatic, "6 8 " + kAutomatic));
}

}  // namespace
}  // namespace Tavrin
