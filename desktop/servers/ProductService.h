#pragma once

#include "desktop/servers/ClientSettings.h"
#include "desktop/servers/HttpServer.h"
#include "desktop/servers/platform/PlatformServers.h"

namespace desktop {

inline constexpr char kProductListPath[] = "/shop/products";
inline constexpr char kBankPagePath[] = "/shop/bank";

// Adds the lobby's product list, of three packs of coins, and the bank page that sells them, and supplies their
// addresses. A POST to the page pays for the pack that its return address names, at the price stated there: the
// platform credits the pack's coins to the account of the login code and tells the player, and the page answers with a
// JSON receipt. A pack that would take the balance past the most an account holds is not sold. Anything else is refused
// with a 4xx status and a line that says why.
void ServeProducts(HttpServer& server, ClientSettings& settings, PlatformServers& platform);

}  // namespace desktop
