#include "desktop/servers/platform/PlatformServers.h"

#include "platform/engine/Settings.h"

namespace desktop {
namespace {

constexpr char kCaFileSetting[] = "platform.caFile";
constexpr std::uint32_t kRooms = 25;
constexpr std::uint32_t kSeatsPerRoom = 4;

Brel2::ThemeInfo SampleTheme(std::string name, std::wstring title, std::wstring description, std::string_view status) {
    Kelmar::SharedBuffer customStatus(status.empty() ? 0 : sizeof(std::uint16_t) + status.size());
    if (!status.empty()) {
        Kelmar::MemoryWriter(customStatus.Bytes()).WriteString(status);
    }
    return {
        .name = std::move(name),
        .title = std::move(title),
        .description = std::move(description),
        .maxPlayers = kRooms * kSeatsPerRoom,
        .maxRooms = kRooms,
        .gameServerType = 1,
        .customStatus = customStatus,
        .gameName = PlatformServers::kGameName,
    };
}

}  // namespace

PlatformServers::PlatformServers(std::string accountsFile) : accounts(std::move(accountsFile)) {
    accounts.Add(kPlayer, kPassword, L"Player One");
    accounts.Add(kGuest, {}, L"Guest");
    accounts.Add(kFacebookUser, {}, L"Facebook Friend");
    accounts.Add(kYahooUser, {}, L"Yahoo Visitor");
    accounts.Add(kMobileUser, {}, L"Mobile Player");
    accounts.Add(kAsetUser, {}, L"ASET Member");
    base.AddTheme(SampleTheme(kBeginnerTheme, L"Coral Reef", L"Small bets in calm water", {}));
    base.AddTheme(SampleTheme(kExpertTheme, L"Deep Trench", L"High stakes in the dark", R"({"minBet":100})"));
    morva::Settings::set(kCaFileSetting, login.CertificateFile());
}

PlatformServers::~PlatformServers() {
    if (morva::Settings::text(kCaFileSetting) == login.CertificateFile()) {
        morva::Settings::set(kCaFileSetting, {});
    }
}

}  // namespace desktop
