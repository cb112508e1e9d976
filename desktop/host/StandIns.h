#pragma once

#include <memory>

#include "desktop/java/JavaStandIn.h"
#include "desktop/servers/Cdn.h"
#include "desktop/servers/HttpServer.h"
#include "desktop/servers/SettingsFile.h"
#include "desktop/servers/fish/FishServer.h"
#include "desktop/servers/platform/FinanceService.h"
#include "desktop/servers/platform/PlatformServers.h"

namespace desktop {

// Everything outside the library that the lobby talks to: the Java side and the loopback servers. Making one installs
// the Java side and writes the settings file, so the writable folder and the resources must have been set.
struct StandIns {
    StandIns();
    ~StandIns();

    std::shared_ptr<JavaStandIn> java = std::make_shared<JavaStandIn>();
    SettingsFile settings;
    PlatformServers platform;
    std::shared_ptr<FinanceService> finance = FinanceService::Serve(platform.base, platform.accounts);
    HttpServer http;
    Cdn cdn{http};
    FishServer firstGame{FishGame::First, FishServer::Life::Scripted};
    FishServer secondGame{FishGame::Second, FishServer::Life::Scripted};
};

}  // namespace desktop
