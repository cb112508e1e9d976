#pragma once

#include "Classes/GameEntry.h"

namespace desktop {

// Makes the game the director's scene, without lobby or server. Leaving the game ends the director.
void StartOfflineGame(const GameEntry& game, GameNoticeFunction notice);

}  // namespace desktop
