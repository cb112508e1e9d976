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
    const std::pair<const char*, const wchar_t*> sampleAccounts[] = {
        {kPlayer, L"Player One"},
        {kGuest, L"Guest"},
        {kFacebookUser, L"Facebook Friend"},
        {kYahooUser, L"Yahoo Visitor"},
        {kMobileUser, L"Mobile Player"},
        {kAsetUser, L"ASET Member"},
    };
    // A store that another program held at the start, as its start has said after waiting once, gets them at a later
    // start.
    for (const auto& [name, nickname] : sampleAccounts) {
        if (accounts.IsHeldElsewhereAtStart()) {
            break;
        }
        try {
            accounts.Add(name, name == std::string_view(kPlayer) ? kPassword : "", nickname);
        } catch (const StoreError&) {
            // Said by the store; the platform runs with the accounts that it holds. The others would wait for the
            // same lock, or meet the same cause.
            break;
        }
    }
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
