#include "desktop/host/OfflineGame.h"

#include <cstdio>
#include <string_view>

#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

namespace desktop {
namespace {

// As the sample lobby prints a game's notice: without the scheme, and of the loading steps only the last.
void PrintNotice(std::string_view notice) {
    constexpr std::string_view kScheme = "brel2io://";
    constexpr std::string_view kLoading = "GAME.LOADING/";
    constexpr std::string_view kLoaded = "GAME.LOADING/100";
    if (notice.starts_with(kScheme)) {
        notice.remove_prefix(kScheme.size());
    }
    if (!notice.starts_with(kLoading) || notice == kLoaded) {
        std::printf("game: %.*s\n", static_cast<int>(notice.size()), notice.data());
        std::fflush(stdout);
    }
}

}  // namespace

void StartOfflineGame(const GameEntry& game, GameNoticeFunction notice) {
    game.setApptoVeltEvent(std::move(notice));
    const std::shared_ptr<morva::Scene> scene = game.createSceneWithoutLobby();

    // A game that shows its login form goes on once it awaits no more replies.
    scene->schedule("skip login", 0, [&game](float) {
        if (game.isWaitingForLogin()) {
            game.setNetworkLock(0);
        }
    });

    morva::Director& director = morva::Director::getInstance();
    if (director.getRunningScene()) {
        director.replaceScene(scene);
    } else {
        director.runWithScene(scene);
    }
}

bool OfflineApplication::applicationDidFinishLaunching() {
    morva::Director::getInstance().setView(morva::View::create("Pelmora"));
    StartOfflineGame(m_game, [this](const std::string& notice) {
        PrintNotice(notice);
        // A game starts muted, and a lobby would now send the player's sound settings.
        if (notice.ends_with("GAME.START")) {
            constexpr int kAppModule = 2;
            constexpr int kSoundSettings = 6;
            m_game.VeltEventNotice(kAppModule, kSoundSettings, R"({"MUSICE_ENABLE":true,"AUDIO_EFFECT_ENABLE":true})");
        }
    });
    return true;
}

}  // namespace desktop
