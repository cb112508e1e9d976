#pragma once

#include <string>

#include "desktop/servers/CommandServer.h"

namespace desktop {

// Adds the store's commands to the server. It sells `products`, a JSON object by product id, to the store `payType`
// and nothing to any other. Order ids are "order-<run>-<N>", whose run part differs at each start, and N counts from
// 1; a receipt is verified, under the vendor's id "vendor-" and the order's id, when it has payment data and its order
// is the player's own and among the latest ServerLimits::orders of all and ServerLimits::ordersPerPlayer of that
// player's.
void ServeStore(CommandServer& server, const std::string& payType, const std::string& products);

}  // namespace desktop
