#pragma once

#include "desktop/servers/HttpServer.h"
#include "desktop/servers/SettingsFile.h"
#include "desktop/servers/platform/PlatformServers.h"

namespace desktop {

inline constexpr char kRegisterMemberPath[] = "/account/member";
inline constexpr char kRegisterNicknamePath[] = "/account/nickname";
inline constexpr char kRandomNicknamePath[] = "/account/random-nickname";
inline constexpr char kFacebookCheckPath[] = "/account/facebook/check";
inline constexpr char kFacebookRegisterPath[] = "/account/facebook/register";
inline constexpr char kFacebookCountPath[] = "/account/facebook/count";

// Adds the web side of the platform's accounts, and supplies its addresses and those of the login and verify servers.
// The Facebook user counts as new until registered.
void ServeAccounts(HttpServer& server, PlatformServers& platform, SettingsFile& settings);

}  // namespace desktop
