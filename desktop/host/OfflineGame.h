#pragma once

#include "Classes/GameEntry.h"
#include "platform/engine/Application.h"

namespace desktop {

// Makes the game the director's scene, without lobby or server. Leaving the game ends the director.
void StartOfflineGame(const GameEntry& game, GameNoticeFunction notice);

// An app that is nothing but one such game. Its notices go to standard output, a line each, as the sample lobby prints
// them: "game: GAME.START".
class OfflineApplication : public morva::Application {
public:
    explicit OfflineApplication(const GameEntry& game) : m_game(game) {}

    bool applicationDidFinishLaunching() override;

private:
    const GameEntry& m_game;
};

}  // namespace desktop
