// The host's entry, in a shared library of its own that the desktop program opens (see main.cpp).
#include "desktop/host/Entry.h"

#include <cstdio>
#include <vector>

#include "desktop/host/Host.h"
#include "desktop/host/LobbyApplication.h"
#include "desktop/host/OfflineGame.h"

namespace {

std::unique_ptr<morva::Application> MakeApplication(const desktop::Options& options) {
    if (options.offline) {
        const bool isFirst = options.offline == desktop::OfflineGame::First;
        return std::make_unique<desktop::OfflineApplication>(isFirst ? Varnel::kGameEntry : Tessaro::kGameEntry);
    }
    return std::make_unique<desktop::LobbyApplication>();
}

}  // namespace

int RunDesktopHost(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return desktop::RunHost(arguments, MakeApplication, desktop::DriveAsAsked, desktop::MissingLobbyScript);
}
