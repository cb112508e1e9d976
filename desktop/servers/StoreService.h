#pragma once

#include <map>
#include <string>

#include "desktop/servers/CommandServer.h"

namespace desktop {

// Adds the store's commands to the server. It sells `products`, a JSON object by product id, to the store `payType`
// and nothing to any other. Order ids are "order-<run>-<N>", whose run part differs at each start, and N counts from
// 1; a receipt is verified, under the vendor's id "vendor-" and the order's id, when its payment data are an object
// with a store token ("Token"), its order is the player's own and among the latest ServerLimits::orders of all and
// ServerLimits::ordersPerPlayer of that player's, that token verified no other order while the server runs, and that
// order no other token while it is kept. Up to ServerLimits::payments tokens are bound to their orders. A notice that
// an order's item was given is taken for an order of the player's own that it keeps, as often as it comes, and books
// nothing.
void ServeStore(CommandServer& server, const std::string& payType, const std::string& products);
// The same commands by name, "get_pay_data", "create_order", "receive_receipt" and "item_given", for a server that
// wraps them.
[[nodiscard]] std::map<std::string, CommandServer::Handler> StoreCommands(const std::string& payType,
                                                                          const std::string& products);

}  // namespace desktop
