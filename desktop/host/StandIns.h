#pragma once

#include <memory>
#include <string>

#include "desktop/java/JavaStandIn.h"
#include "desktop/servers/Cdn.h"
#include "desktop/servers/ClientSettings.h"
#include "desktop/servers/FacebookStandIn.h"
#include "desktop/servers/HttpServer.h"
#include "desktop/servers/fish/FishServer.h"
#include "desktop/servers/platform/FinanceService.h"
#include "desktop/servers/platform/PlatformCashier.h"
#include "desktop/servers/platform/PlatformServers.h"

namespace desktop {

// Everything outside the library that the lobby talks to: the Java side and the loopback servers. Making one installs
// the Java side and gives this process's client the servers' addresses, so the writable folder and the resources must
// have been set.
struct StandIns {
    StandIns();
    ~StandIns();

    // The platform's store of accounts, in the writable folder.
    [[nodiscard]] static std::string AccountsFile();

    std::shared_ptr<JavaStandIn> java = std::make_shared<JavaStandIn>();
    FacebookStandIn facebook;
    ClientSettings settings;
    PlatformServers platform{AccountsFile()};
    std::shared_ptr<FinanceService> finance = FinanceService::Serve(platform.base, platform.accounts);
    HttpServer http;
    Cdn cdn{http};
    PlatformCashier cashier{platform};
    FishServer firstGame{FishGame::First, FishServer::Life::Scripted, &cashier};
    FishServer secondGame{FishGame::Second, FishServer::Life::Scripted, &cashier};
};

}  // namespace desktop
