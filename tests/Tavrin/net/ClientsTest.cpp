/*
 * Tests the connections that scripts and native code hold to the platform's games and services:
 * joining and leaving a theme, commands in both directions, and what happens when a queue
 * overflows or the connection drops. Commands arrive on a worker and are queued until the main
 * thread steps its frames, so the helpers that step frames and those that only wait are not
 * interchangeable. A script needs a signed-in user first, then a theme or a service client, and
 * opens the service client again after each new login.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <gmock/gmock.h>

#include "Tavrin/net/GameClientHandler.h"
#include "Tavrin/net/GameComp.h"
#include "Tavrin/net/QueueLimits.h"
#include "Tavrin/net/ServiceComp.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "tests/support/LobbyTest.h"
#include "tests/support/Wait.h"

namespace Tavrin {
namespace {

using Brel2::Command;
using Brel2::ServiceType;
using desktop::PlatformServers;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr char kJoin[] = "game:Join('Beginner', { m_contry = 1, m_phase = 2, m_number = 3 })";
constexpr char kOpenService[] = "messages = services:CreateServiceClient(1, 'messages', listener)";

class ClientsTest : public test::LobbyTest {
protected:
    ClientsTest() {
        StartLobby();
        StartComponents({GameComp::kId, ServiceComp::kId});
        // The globals game and services are what the scripts of the tests use, kJoin and
        // kOpenService among them.
        Run("game, services = Tavrin.GetGameComp(), Tavrin.GetServiceComp() game:RegisterCallback(listener)");
    }

    void JoinTheme() {
        SignIn();
        // A failed assertion leaves just this helper; the test itself runs on.
        ASSERT_THAT(HeardAfter(kJoin), ElementsAre("OnJoined 0"));
    }

    [[nodiscard]] std::string ErrorOf(const std::string& script) {
        // pcall returns false and the message, and select drops the first, so the message is what
        // is shown.
        return Show("select(2, pcall(function() " + script + " end))");
    }
};

TEST_F(ClientsTest, AWholeVisitFromTheScripts) {
    EXPECT_THAT(HeardAfter(LoginScript("wrong")), ElementsAre("OnAccessDenied 4 false"));
    EXPECT_THAT(HeardAfter(LoginScript("wrong")), ElementsAre("OnAccessDenied 4 false"));
    // The third denial in a row is the one that comes with true and a further text.
    EXPECT_THAT(HeardAfter(LoginScript("wrong")), ElementsAre(StartsWith("OnAccessDenied 4 true ")));
    ASSERT_THAT(HeardAfter(LoginScript(PlatformServers::kPassword, "2468")), ElementsAre("OnConnected"));

    EXPECT_THAT(HeardAfter("net:FindThemes(function(themes) Hear(themes[1].themeName) end)"), ElementsAre("Beginner"));
    EXPECT_THAT(HeardAfter(kJoin), ElementsAre("OnJoined 0"));
    EXPECT_THAT(HeardAfter("game:SendCompactCommand({ m_type = 255, m_content = '[1,2]' })"),
                ElementsAre("OnCommand 255 [1,2]"));
    // The content sent starts with a marker instead of the script's text, while the listener above
    // got the text back unpacked.
    EXPECT_THAT(Platform().base.GameCommands().at(0).ReadContent<std::string>(), StartsWith("c0mPr1$s"));
    Run(kOpenService);
    EXPECT_THAT(HeardAfter("messages:SendCommand({ m_type = 0, m_content = 'hello' })"),
                ElementsAre("OnCommand 0 hello"));

    Platform().base.DropConnections();
    EXPECT_THAT(Heard(), ElementsAre("OnLeft 3"));
    ASSERT_TRUE(StepWhileWaiting([] { return Show("net:IsDirectLogin()") == "true"; }));
    EXPECT_THAT(HeardAfter("net:StartAutoLogin()"), ElementsAre("OnConnected"));

    // The earlier service client went with the dropped connection, so it is opened again, under
    // the same name.
    Run(kOpenService);
    EXPECT_THAT(HeardAfter("messages:SendCommand({ m_type = 1 })"), ElementsAre("OnCommand 1 {}"));
}

// Each visit has two denials. If the login between them did not reset the count, the first denial
// of the second visit would be the third and come with true.
TEST_F(ClientsTest, TheConnectionStartsTheCountOfDenialsAgain) {
    for (int visit = 0; visit < 2; ++visit) {
        EXPECT_THAT(HeardAfter(LoginScript("wrong")), ElementsAre("OnAccessDenied 4 false"));
        EXPECT_THAT(HeardAfter(LoginScript("wrong")), ElementsAre("OnAccessDenied 4 false"));
        SignIn();
        Platform().base.DropConnections();
        ASSERT_TRUE(StepWhileWaiting([] { return Net().GetState() == NetComp::STATE_IDLE; }));
    }
}

TEST_F(ClientsTest, WithoutAUserNothingIsJoinedOrSent) {
    // Without a user these calls do nothing and raise no error, not even for a malformed command,
    // whereas opening a service raises one.
    EXPECT_THAT(HeardAfter(std::string(kJoin) + "game:SendCommand('malformed') game:Leave()", 0), IsEmpty());
    EXPECT_THAT(ErrorOf(kOpenService), HasSubstr("no user has signed in"));
}

TEST_F(ClientsTest, AJoinCanFailAndBeTriedAgain) {
    SignIn();
    // A place without its number is an error in the script's call itself, not a failed join that
    // the listener hears of.
    EXPECT_THAT(ErrorOf("game:Join('Beginner', {})"), HasSubstr("number"));
    Platform().base.SetJoinResult("Beginner", Brel2::UserJoinGameResult::ThemeIsFull);
    EXPECT_THAT(HeardAfter(kJoin), ElementsAre("OnJoinFailed 30"));
    Platform().base.SetJoinResult("Beginner", Brel2::UserJoinGameResult::Success);
    EXPECT_THAT(HeardAfter(kJoin), ElementsAre("OnJoined 0"));
}

TEST_F(ClientsTest, TheCommandEventHearsTypesAndLeaveReasonsFirst) {
    JoinTheme();
    Run("Tavrin.GameExpand.GetInstance():setCommandEvent(function(value) Hear('event', value) end)");
    Run(R"(function listener:OnCurrencyExchange(reply)
               Hear(reply.result, reply.appDefinedReason, reply.source, reply.target, reply.sourceAmount,
                    reply.targetAmount, reply.themeId)
           end
           game:AddCallbackForLuaObserver(9, listener))");

    // The event gets the outer type, 9, and then the listener gets the command packed inside, of
    // type 4.
    Platform().base.PushToGame("Beginner", Command(9, Command(4, "seen")));
    // Seven different numbers, so two fields that were mixed up would show in the line heard.
    Platform().base.PushExchange("Beginner", {1, 2, 3, 4, 5, 6, 7});
    // A kick has reason 2, which the event hears before the listener's OnLeft.
    Platform().base.Kick("Beginner");

    EXPECT_THAT(Heard(5), ElementsAre("event 9", "OnCommand 4 seen", "1 2 3 4 5 6 7", "event 2", "OnLeft 2"));
}

TEST_F(ClientsTest, StoppingLeavesTheThemeFirst) {
    JoinTheme();
    // Stopping makes the component leave and waits for it, so the listener still hears OnLeft and
    // the platform counts no player afterwards.
    StopComponents({GameComp::kId});
    EXPECT_THAT(Heard(), ElementsAre("OnLeft 1"));
    EXPECT_EQ(Platform().base.PlayerCount("Beginner"), 0U);
    EXPECT_EQ(Show("Tavrin.GetGameComp()"), "nil");
}

TEST_F(ClientsTest, ServiceCommandsWaitForTheirService) {
    Platform().base.SetServiceState(ServiceType::Message, Brel2::ServiceUserState::Unavailable);
    SignIn();
    Run(kOpenService);
    // Both commands are kept by the client while the service is unavailable, and go out in their
    // order once it is available.
    EXPECT_THAT(HeardAfter("messages:SendCommand({ m_type = 1 }) messages:SendCommand({ m_type = 2 })", 0), IsEmpty());
    EXPECT_EQ(Show("messages:GetState()"), "0");

    Platform().base.SetServiceState(ServiceType::Message, Brel2::ServiceUserState::Available);
    EXPECT_THAT(Heard(2), ElementsAre("OnCommand 1 {}", "OnCommand 2 {}"));
}

// Past the limit, what comes is dropped and the connection to the platform closes, with a line. The game still hears of
// its leave. What the closed connection still delivers is not queued, though the queue has room again.
TEST_F(ClientsTest, CommandsPastTheQueuesLimitCloseTheConnection) {
    const struct {
        const char* name;
        std::function<void(Command)> push;
        const char* line;
        std::vector<std::string> heard;
        std::function<void(Command)> deliverLate;  // as the connection's worker does; empty: shown below
    } cases[] = {
        {"game",
         [this](Command command) { Platform().base.PushToGame("Beginner", command); },
         "the game's commands",
         {"OnCommand 1 {}", "OnCommand 2 {}", "OnCommand 3 {}", "OnLeft 3"},
         [](Command command) { static_cast<Brel2::IGameClientCallbacks&>(Comp<GameComp>()).OnCommand(command); }},
        {"service",
         [this](Command command) { Platform().base.PushFromService(ServiceType::Message, command); },
         "the commands for messages",
         {"OnCommand 1 {}", "OnCommand 2 {}", "OnCommand 3 {}"},
         {}},
    };
    morva::Settings::set(kCommandQueueLimitSetting, "3");
    // The fixture's component was started before the limit was set, so it is replaced by one that
    // starts with the limit in place. The new one also needs the listener registered again.
    StopComponents({GameComp::kId});
    StartComponents({GameComp::kId});
    Run("game = Tavrin.GetGameComp() game:RegisterCallback(listener)");
    for (const auto& [name, push, line, heard, deliverLate] : cases) {
        SCOPED_TRACE(name);
        // The case before closed the connection, so each case signs in, joins and opens the
        // service afresh.
        JoinTheme();
        Run(kOpenService);
        morva::forgetRecentErrorLines();
        // Types 1 to 3 fill the queue, 4 passes the limit and closes the connection, and 5 is
        // dropped without a second line.
        for (std::uint8_t type = 1; type <= 5; ++type) {
            push(Command(type));
        }
        // This wait steps no frames. If it did, the main thread could empty the queue in between
        // and the limit might not be reached.
        ASSERT_TRUE(test::WaitUntil([] { return !morva::recentErrorLines().empty(); }));
        EXPECT_THAT(morva::recentErrorLines(),
                    ElementsAre(morva::formatText("cannot take more from the platform: %s are past the limit of 3 "
                                                  "waiting for the main thread; the connection closes",
                                                  line)));
        EXPECT_THAT(Heard(heard.size()), testing::ElementsAreArray(heard));
        if (deliverLate) {
            deliverLate(Command(6));
            StepFrames(2);
            EXPECT_THAT(Heard(0), IsEmpty());
        }
        // The next case can sign in only once the client has noticed that the connection is gone.
        ASSERT_TRUE(StepWhileWaiting([] { return Show("net:IsDirectLogin()") == "true"; }));
    }
}

// Holds the user client's worker in a handler of its own on a service; a service's handlers hear a command in the
// order of their names, so "watcher" hears it after the scripts' "messages".
class WorkerHold {
public:
    // Holds after the command of this type, until Release(type).
    explicit WorkerHold(std::initializer_list<std::uint8_t> holds) : m_holds(holds) {}

    void OnCommand(const Command& command) {
        std::unique_lock lock(m_mutex);
        m_seen = command.GetType();
        m_changed.notify_all();
        if (std::ranges::find(m_holds, m_seen) != m_holds.end()) {
            // The time limit keeps a failed test from blocking the worker for good. Release(1)
            // does not let go of a hold on 4, because the released type has to reach the one seen.
            m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_released >= m_seen; });
        }
    }
    [[nodiscard]] bool HasSeen(std::uint8_t type) {
        const std::lock_guard lock(m_mutex);
        // Compares by order, so the test has to push its types in rising order, each one at most
        // once.
        return m_seen >= type;
    }
    void Release(std::uint8_t type) {
        const std::lock_guard lock(m_mutex);
        m_released = type;
        m_changed.notify_all();
    }

private:
    const std::vector<std::uint8_t> m_holds;
    // Guards m_seen and m_released, which the worker and the main thread share.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::uint8_t m_seen = 0;
    std::uint8_t m_released = 0;
};

// What the client library delivers from a service after a flood has closed the connection is not queued, though the
// main thread has emptied the queue by then.
TEST_F(ClientsTest, WhatAFloodedServiceStillDeliversIsNotQueued) {
    morva::Settings::set(kCommandQueueLimitSetting, "3");
    SignIn();
    Run(kOpenService);
    const auto user = FindUserClient();
    const auto service = user->CreateServiceClient(ServiceType::Message);
    // Its state change travels over the same connection after the commands, so seeing it proves
    // that they have all been read.
    const auto marker = user->CreateServiceClient(ServiceType::Admin);
    const auto hold = std::make_shared<WorkerHold>(std::initializer_list<std::uint8_t>{1, 4});
    // The handler holds its own reference, so the hold exists for as long as the worker can call
    // it.
    service->AddCommandHandler("watcher", [hold](const Command& command) { hold->OnCommand(command); });
    morva::forgetRecentErrorLines();

    // All five are read and posted to the worker before it delivers the second.
    Platform().base.PushFromService(ServiceType::Message, Command(1));
    // By now the scripts' handler, which comes first by name, has queued the first command, and
    // the worker is stopped behind it.
    ASSERT_TRUE(test::WaitUntil([&] { return hold->HasSeen(1); }));
    for (std::uint8_t type = 2; type <= 5; ++type) {
        Platform().base.PushFromService(ServiceType::Message, Command(type));
    }
    Platform().base.SetServiceState(ServiceType::Admin, Brel2::ServiceUserState::Available);
    ASSERT_TRUE(test::WaitUntil([&] { return marker->GetState() == Brel2::ServiceUserState::Available; }));
    // The worker goes on with 2 and 3, which fill the queue, and stops again after 4.
    hold->Release(1);

    // The fourth closes the connection; the worker is held there while the main thread takes the first three.
    ASSERT_TRUE(test::WaitUntil([] { return !morva::recentErrorLines().empty(); }));
    EXPECT_THAT(morva::recentErrorLines(),
                ElementsAre("cannot take more from the platform: the commands for messages are past the limit of 3 "
                            "waiting for the main thread; the connection closes"));
    EXPECT_THAT(Heard(3), ElementsAre("OnCommand 1 {}", "OnCommand 2 {}", "OnCommand 3 {}"));
    // Only now is 5 delivered, to a queue that is empty again. If it were refused for lack of room
    // alone, it would get in here.
    hold->Release(4);
    // The watcher comes after the scripts' handler, so once it has seen 5, that handler is done
    // with it too.
    ASSERT_TRUE(test::WaitUntil([&] { return hold->HasSeen(5); }));
    StepFrames(2);
    EXPECT_THAT(Heard(0), IsEmpty());
    service->RemoveCommandHandler("watcher");
    ASSERT_TRUE(StepWhileWaiting([] { return Show("net:IsDirectLogin()") == "true"; }));
}

TEST_F(ClientsTest, AHandlerMayRemoveItselfAndIsThenNoLongerUsable) {
    SignIn();
    Run(kOpenService);
    EXPECT_THAT(ErrorOf(kOpenService), HasSubstr("Duplicate keyName"));
    // The listener removes the client while that client is calling it, so the call has to finish
    // although its handler is gone.
    Run("function listener:OnCommand(type) Hear(type) services:RemoveServiceClient(1) end");

    // Three commands are sent, but the removal during the first keeps the other two from being
    // heard.
    EXPECT_THAT(HeardAfter("for type = 1, 3 do messages:SendCommand({ m_type = type }) end"), ElementsAre("1"));

    // The removed client cannot be found any more, and the scripts' old handle to it fails instead
    // of reaching it.
    EXPECT_EQ(Show("services:GetServiceClient(1), (pcall(messages.GetState, messages))"), "nil false");
    Run(kOpenService);  // its name is free again
}

// A handler in C++ instead of Lua. It passes each callback on to the Lua function Hear, so the
// tests read it through Heard like a script's, and Lua is touched only from the OnUi callbacks.
class RecordingHandler final : public GameClientHandler {
    static void Hear(const char* what, auto value) { lua::Global("Hear")(what, value); }

    void OnUiJoined(Brel2::UserJoinGameResult result) override { Hear("joined", result); }
    void OnUiCommand(const Command& command) override { Hear("command", command.ReadContent<std::string>()); }
    void OnUiJoinFailed(Brel2::UserJoinGameResult result) override { Hear("failed", result); }
    void OnUiLeft(Brel2::LeaveGameReason reason) override { Hear("left", reason); }
    void OnUiCurrencyExchanged(const Brel2::ExchangeReply& reply) override { Hear("exchanged", reply.themeId); }
};

TEST_F(ClientsTest, ANativeHandlerGetsItsCallbacksOnTheMainThread) {
    const auto handler = std::make_shared<RecordingHandler>();
    // Before the first join a handler already counts as left, with 255 as its reason.
    EXPECT_TRUE(handler->IsLeft());
    EXPECT_EQ(static_cast<int>(handler->GetLeaveReason()), 255);
    SignIn();

    // An unknown theme is reported through the callback, and the same handler can join another one
    // afterwards.
    handler->Join("Nowhere", {});
    EXPECT_THAT(Heard(), ElementsAre("failed 10"));
    handler->Join("Expert", {});
    EXPECT_THAT(Heard(), ElementsAre("joined 0"));
    EXPECT_EQ(handler->GetThemeId(), 2U);
    handler->SendCommand(Command(5, "echo"));
    EXPECT_THAT(Heard(), ElementsAre("command echo"));

    // Asking is what starts the leave: the first call returns false, and it returns true once the
    // handler has heard that it left.
    EXPECT_FALSE(handler->IsReadyToStop());
    EXPECT_THAT(Heard(), ElementsAre("left 1"));
    EXPECT_TRUE(handler->IsReadyToStop());
}

}  // namespace
}  // namespace Tavrin
