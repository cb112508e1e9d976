// The in-game menu, the help pages and the hint that shows while the server is silent. Each function does nothing
// while they do not exist. Main thread only.
#pragma once

#include <string>

namespace morva {
class Node;
}

namespace GAME_VARIANT {

// Home and Exchange can be disabled; the others are bright or dim.
enum class MenuButton { Home = 0, Music = 2, Exchange = 3, Weapon = 5, AutoFire = 6 };

// The menu lies at `depth`, the help pages and the hint above it. All start hidden.
void GameUIAllocate(morva::Node* layer, int depth, int = 0);
void GameUIInit();
void GameUIEnd();

void GameUIShowMenu(bool show);
void GameUIShowInfo();
void GameUIHintSetShow(bool show);

void GameUIMenuSetButtonBright(MenuButton button, bool bright);
void GameUIMenuSetButtonEnabled(MenuButton button, bool enabled);
// Offers the exchange, with the text of its confirmation box, and withdraws the offer.
void GameUIMenuActiveGetCoins(std::string text);
void GameUIMenuStopGetCoins();

}  // namespace GAME_VARIANT
