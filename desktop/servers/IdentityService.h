#pragma once

#include "desktop/servers/ClientSettings.h"
#include "desktop/servers/HttpServer.h"

namespace desktop {

// POST binds a new installation; GET recovers one from what is left of its ids.
inline constexpr char kBindPath[] = "/identity/installation";
inline constexpr char kSessionTokenPath[] = "/identity/session";
inline constexpr char kLoginCodePath[] = "/identity/login-code";

// Adds the identity and login-code endpoints, and supplies their addresses. All ids follow from the device-storage id,
// so an installation stays the same from run to run although the service remembers nothing. Every login code is that
// of the platform's one guest account.
void ServeIdentity(HttpServer& server, ClientSettings& settings);

}  // namespace desktop
