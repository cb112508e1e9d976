/*
 * Turns the callbacks of the platform connection into lines of text that a test can compare. Lua's
 * listener passes each call to HearLine, which adds it to a journal; Heard steps the engine until
 * enough lines are there and takes them out. StartLobby has to come before scripts that use net,
 * and SignIn calls it when there is no connection component yet.
 */
#include "tests/support/LobbyTest.h"

#include <thread>

#include "platform/lua/Binding.h"

namespace test {
namespace {

// From the frame that reports an outcome to the state that follows it.
constexpr int kSettlingFrames = 2;

}  // namespace

void LobbyTest::StartLobby() {
    StartFramework();
    lua::Table().Function("HearLine", [this, mainThread = std::this_thread::get_id()](const std::string& line) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread) << line;
        m_heard.Add(line);
    });
    // Each name looked up on the listener yields a function that drops self and hears the rest.
    // Counting with select("#") keeps nil arguments: listener:OnConnected(nil, 2) is heard as
    // "OnConnected nil 2".
    Run(R"(
        function Hear(...)
            local words = {}
            for i = 1, select("#", ...) do words[i] = tostring((select(i, ...))) end
            HearLine(table.concat(words, " "))
        end
        listener = setmetatable({}, { __index = function(_, name) return function(_, ...) Hear(name, ...) end end })
        net = Tavrin.GetNetComp()
        net:RegisterCallback(listener))");
    ASSERT_TRUE(StepUntil([] { return Net().GetState() == Tavrin::NetComp::STATE_IDLE; }));
}

void LobbyTest::SignIn() {
    if (!Tavrin::GetComp<Tavrin::NetComp>()) {
        StartLobby();
    }
    ASSERT_EQ(HeardAfter(LoginScript()), Lines{"OnConnected"});
    ASSERT_TRUE(Net().IsConnected());
}

std::string LobbyTest::LoginScript(const std::string& password, const std::string& verifyCode) {
    return "net:StartLoginByAccount('" + std::string(desktop::PlatformServers::kPlayer) + "', '" + password + "', '" +
           verifyCode + "')";
}

LobbyTest::Lines LobbyTest::Heard(std::size_t count) {
    // Running out of patience is no failure here; the caller sees it as too few lines.
    std::ignore = StepWhileWaiting([&] { return m_heard.Read().size() >= count; });
    StepFrames(kSettlingFrames);
    // Take(0) does not wait, and empties the journal, so lines from the settling frames are
    // included and there may be more than `count`.
    return m_heard.Take(0);
}

LobbyTest::Lines LobbyTest::HeardAfter(const std::string& script, std::size_t count) {
    Run(script);
    return Heard(count);
}

}  // namespace test
