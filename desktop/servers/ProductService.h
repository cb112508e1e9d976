#pragma once

#include "desktop/servers/HttpServer.h"
#include "desktop/servers/SettingsFile.h"

namespace desktop {

inline constexpr char kProductListPath[] = "/shop/products";
inline constexpr char kBankPagePath[] = "/shop/bank";

// Adds the lobby's product list, of three packs of coins, and a bank page that sells nothing, and supplies their
// addresses.
void ServeProducts(HttpServer& server, SettingsFile& settings);

}  // namespace desktop
