#pragma once

#include <gmock/gmock.h>

#include "desktop/servers/platform/PlatformServers.h"
#include "platform/engine/Clock.h"
#include "tests/support/Journal.h"
#include "tests/support/OwnWritableFolder.h"

namespace test {

// The platform's stand-ins, under a clock that only the test moves, in a writable folder of their own.
class PlatformTest : public testing::Test, protected OwnWritableFolder {
protected:
    using Servers = desktop::PlatformServers;
    using Lines = Journal::Lines;

    PlatformTest() { morva::Clock::freeze(); }
    ~PlatformTest() override { morva::Clock::thaw(); }

    [[nodiscard]] Brel2::ConnectParameters Player() const {
        return {.account = Servers::kPlayer,
                .password = Servers::kPassword,
                .serverAddress = Kelmar::IpAddress::Loopback(),
                .serverPort = m_servers.login.Port(),
                .gameId = 7};
    }

    static void Advance(int milliseconds) { morva::Clock::advance(std::chrono::milliseconds(milliseconds)); }

    Servers m_servers;
};

}  // namespace test
