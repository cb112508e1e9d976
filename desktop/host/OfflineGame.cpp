#include "desktop/host/OfflineGame.h"

#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

namespace desktop {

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

}  // namespace desktop
