#pragma once

#include <functional>
#include <memory>
#include <string>

#include "desktop/host/FrameLoop.h"
#include "platform/engine/Node.h"

namespace desktop {

// Uses the sample lobby and its games as a player does, by looking at the screen and touching it. Each operation runs
// frames until it is done, and throws std::runtime_error when what it waits for does not come.
class Visitor {
public:
    explicit Visitor(FrameLoop& loop) : m_loop(loop) {}

    // `what` completes "waited in vain for ...".
    void WaitFor(const std::string& what, const std::function<bool()>& condition);
    // Fewer frames when the run ends before.
    void Watch(int frames);
    // Waits until a node of that name is on screen.
    void Tap(const std::string& name);

    // From the lobby until the game can be played. The game is named as its card is. When the game shows a message
    // box instead, writes a screenshot, confirms the box, and throws once the lobby is back.
    void EnterGame(const std::string& game);
    // Of the screen as it is, as round.png in the writable folder; gives its path.
    [[nodiscard]] std::string WriteScreenshot();
    // Keeps a finger on the middle of the sea while `meanwhile` runs.
    static void Fire(const std::function<void()>& meanwhile);
    // Through the game's menu, until the lobby is back.
    void LeaveGame();
    // Opens the store from the lobby, buys that pack, waits for the store's word on it, and closes the store.
    void BuyInLobby(const std::string& pack);
    // The same through the game's menu, which then slides back.
    void BuyInGame(const std::string& pack);

private:
    std::shared_ptr<morva::Node> WaitToSee(const std::string& name);
    void BuyInStore(const std::string& pack);

    FrameLoop& m_loop;
};

// For a run that nobody watches: plays the first game for a while, and says where its screenshot is.
void PlayOneRound(FrameLoop& loop);

}  // namespace desktop
