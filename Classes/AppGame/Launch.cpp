// Reading what the lobby passes at a launch.
#include "Classes/AppGame/Launch.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "Classes/AppGame.h"
#include "Classes/Network/NetworkTool.h"

namespace GAME_VARIANT {
namespace {

constexpr const char* kLanguageCodes[] = {"cn", "en", "kh", "th"};
constexpr int kFunGame = 1;

// The parts that a separator closes; the text after the last one is no part.
std::vector<std::string_view> ClosedParts(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t end = 0; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1)) {
        parts.push_back(text.substr(0, end));
    }
    return parts;
}

// What follows the key and the one character after it.
std::optional<std::string_view> ValueOf(std::string_view item, std::string_view key) {
    if (!item.starts_with(key)) {
        return std::nullopt;
    }
    return item.substr(std::min(key.size() + 1, item.size()));
}

void ReadGameId(std::string_view id) {
    for (int game = 0; game < std::ssize(variant::kLaunchGameIds); ++game) {
        if (id == std::to_string(variant::kLaunchGameIds[game])) {
            NetworkTool::SetGameServerInfo(variant::kServerGameIds[game], variant::kLaunchGameIds[game]);
            GameFunMode = game == kFunGame;
        }
    }
}

// The scheme less its first two letters is a part too, so an address whose port no "/" closes leaves the host "tp"
// or "tps" and the port empty.
void ReadAddress(std::string_view address) {
    constexpr std::size_t kSkippedSchemeLetters = 2;
    for (const std::string_view part : ClosedParts(address.substr(kSkippedSchemeLetters), '/')) {
        if (const std::size_t colon = part.find(':'); colon != std::string_view::npos) {
            g_launchTexts.host = part.substr(0, colon);
            g_launchTexts.port = part.substr(colon + 1);
        }
    }
    NetworkTool::SetSecureMode(address.starts_with("https://"));
}

GameLanguageId LanguageOf(const std::string& code) {
    const auto* const found = std::ranges::find(kLanguageCodes, code);
    return found == std::end(kLanguageCodes) ? GameLanguageId::English
                                             : static_cast<GameLanguageId>(found - kLanguageCodes);
}

}  // namespace

LaunchTexts g_launchTexts;
GameLanguageId GameLanguage = GameLanguageId::Thai;
bool GameFunMode = false;

const char* GameLanguageFolder() {
    const auto index = static_cast<std::size_t>(GameLanguage);
    return index < std::size(kLanguageCodes) ? kLanguageCodes[index] : nullptr;
}

bool decodeUrlForVelt(const std::string& url) {
    LaunchTexts& texts = g_launchTexts;
    for (const std::string_view item : ClosedParts(url, '&')) {
        if (const auto uid = ValueOf(item, "uid")) {
            texts.uid = *uid;
        } else if (const auto token = ValueOf(item, "token")) {
            texts.token = *token;
        } else if (const auto gameId = ValueOf(item, "gameID")) {
            ReadGameId(*gameId);
        } else if (item.starts_with("http://") || item.starts_with("https://")) {
            ReadAddress(item);
        }
    }
    return !texts.host.empty() && !texts.port.empty() && !texts.uid.empty() && !texts.token.empty();
}

std::shared_ptr<morva::Scene> AppGame::createScene(const std::string& url, const std::string& versionCode,
                                                   const std::string& imei, const std::string& ip,
                                                   const std::string& vipLv, const std::string& lang) {
    if (!decodeUrlForVelt(url)) {
        return nullptr;
    }
    g_launchTexts.versionCode = versionCode;
    g_launchTexts.imei = imei;
    g_launchTexts.ip = ip;
    g_launchTexts.vipLv = vipLv;
    std::shared_ptr<morva::Scene> scene = buildScene(true);
    scene->setOnExitCallback(VeltExitCallback);
    GameLanguage = LanguageOf(lang);
    return scene;
}

constinit const GameEntry kGameEntry = {
    .createScene =
        [](const GameLaunch& launch) {
            return AppGame::createScene(launch.url, launch.versionCode, launch.imei, launch.ip, launch.vipLv,
                                        launch.lang);
        },
    .setApptoVeltEvent = AppGame::setApptoVeltEvent,
    .VeltEventNotice = AppGame::VeltEventNotice,
    .createSceneWithoutLobby = AppGame::createScene,
    .isWaitingForLogin = [] { return iGameStateGet() == AppGameState::WaitForLogin; },
    .setNetworkLock = AppGameSetNetworkLock,
};

}  // namespace GAME_VARIANT
