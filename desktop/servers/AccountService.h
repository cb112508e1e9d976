#pragma once

#include "desktop/servers/ClientSettings.h"
#include "desktop/servers/FacebookStandIn.h"
#include "desktop/servers/HttpServer.h"
#include "desktop/servers/platform/PlatformServers.h"

namespace desktop {

inline constexpr char kRegisterMemberPath[] = "/account/member";
inline constexpr char kRegisterNicknamePath[] = "/account/nickname";
inline constexpr char kRandomNicknamePath[] = "/account/random-nickname";
inline constexpr char kFacebookCheckPath[] = "/account/facebook/check";
inline constexpr char kFacebookRegisterPath[] = "/account/facebook/register";
inline constexpr char kFacebookCountPath[] = "/account/facebook/count";

// Adds the web side of the platform's accounts, and supplies its addresses and those of the login and verify servers.
// A Facebook sign-in is checked with Facebook: its check takes only a token that `facebook` issued to that user, and
// answers a cookie that proves the check, which the registration then needs. The Facebook user counts as new until
// registered. `facebook` must outlive the server's routes.
void ServeAccounts(HttpServer& server, PlatformServers& platform, ClientSettings& settings,
                   const FacebookStandIn& facebook);

}  // namespace desktop
