#pragma once

#include "desktop/servers/platform/Accounts.h"
#include "desktop/servers/platform/BaseServer.h"
#include "desktop/servers/platform/LoginServer.h"
#include "desktop/servers/platform/VerifyServer.h"

namespace desktop {

// The whole platform on loopback ports, with the sample's accounts and themes. While it lives, the setting
// "platform.caFile" names its login server's certificate.
struct PlatformServers {
    static constexpr char kAddress[] = "127.0.0.1";
    static constexpr char kGameName[] = "SampleLobby";
    static constexpr char kBeginnerTheme[] = "Beginner";
    static constexpr char kExpertTheme[] = "Expert";
    // Signs in with kPassword. The others, one for each kind of login code, have no password.
    static constexpr char kPlayer[] = "player1";
    static constexpr char kPassword[] = "sample-password";
    static constexpr char kGuest[] = "guest";
    static constexpr char kFacebookUser[] = "facebook";
    static constexpr char kYahooUser[] = "yahoo";
    static constexpr char kMobileUser[] = "mobile";
    static constexpr char kAsetUser[] = "aset";

    // With the accounts in that file (Accounts), or in memory only. The sample's accounts are added when missing.
    explicit PlatformServers(std::string accountsFile = {});
    ~PlatformServers();

    Accounts accounts;
    BaseServer base{accounts};
    VerifyServer verify{accounts};
    LoginServer login{accounts, base.Port()};
};

}  // namespace desktop
