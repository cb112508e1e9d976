#pragma once

#include <string>
#include <vector>

#include "Tavrin/net/NetComp.h"
#include "tests/support/FrameworkTest.h"
#include "tests/support/Journal.h"

namespace test {

// The framework with scripts that can sign in to the stand-in platform. They have these globals:
//
//   net          the platform connection, whose callbacks go to `listener`
//   listener     a table with every method; each call is heard as its name and arguments, with blanks between
//   Hear(...)    adds such a line
class LobbyTest : public FrameworkTest {
public:
    using Lines = Journal::Lines;

    [[nodiscard]] desktop::PlatformServers& Platform() { return Outside().platform; }
    [[nodiscard]] static Tavrin::NetComp& Net() { return Comp<Tavrin::NetComp>(); }

    // Starts the framework and defines the globals.
    void StartLobby();
    // Starts the lobby unless it runs, and steps until PlatformServers::kPlayer is online.
    void SignIn();
    // The script that signs that player in with this password.
    [[nodiscard]] static std::string LoginScript(const std::string& password = desktop::PlatformServers::kPassword,
                                                 const std::string& verifyCode = "0");

    // Steps until that many lines have been heard, and then until the login machine has taken its next steps.
    [[nodiscard]] Lines Heard(std::size_t count = 1);
    // Runs the script first.
    [[nodiscard]] Lines HeardAfter(const std::string& script, std::size_t count = 1);

private:
    Journal m_heard;
};

}  // namespace test
