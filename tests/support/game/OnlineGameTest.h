#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Game/fish.h"
#include "Classes/Game/player.h"
#include "Classes/Network/NetworkTool.h"
#include "desktop/servers/fish/FishServer.h"
#include "tests/support/game/GameTest.h"

namespace GAME_VARIANT {

// A game of the variant under test, launched over a lobby scene and played against a loopback server. Play keeps game
// and server in step, so that what the server answers in one tick is applied in the next.
class OnlineGameTest : public GameTest {
public:
    // Where a still server seats the game, and its bet there.
    static constexpr int kMainSeat = 1;
    static constexpr int kStartBet = 10;
    static constexpr int kStartCredit = desktop::FishTable::kStartCredit;

    [[nodiscard]] desktop::FishServer& Server() { return *m_server; }
    // Replaces the server, while no game runs.
    void NewServer(desktop::FishServer::Life life = desktop::FishServer::Life::Still);
    [[nodiscard]] morva::Scene& Lobby() { return *m_lobby; }
    [[nodiscard]] static NetworkTool& Hub() { return *NetworkTool::getInstance(); }

    // Launches the game as the lobby does, and plays until its login has begun.
    void LaunchOnline();
    // Shows the developer form in place of the lobby's login, with no hub yet.
    void LaunchDeveloperForm();
    // Call when the hub has just been made by something other than LaunchOnline.
    void WatchHub();
    // Plays a launched game until "GAME.START".
    void PlayUntilStarted();
    void StartOnlineGame();

    // Returns once the server has handled all that the game has sent, and the game has decoded all that came back.
    // Runs no tick. Like Play, it needs a working connection, and counts as a packet for the watchdog.
    void Exchange();
    void Play(int ticks = 1);
    [[nodiscard]] bool PlayUntil(const std::function<bool()>& condition, int limit = kDefaultFrameLimit);

    // The server sends a message with that JSON data, and a tick applies it.
    void Say(std::string_view system, std::string_view command, std::string_view data);
    // A fish that swims to the right through the middle of the screen. Gives its server id.
    int AddFish(int serverType, int odds, int subtype = 0);
    // Seats a player whom the server plays.
    void AddPlayer(int seat);
    // Null unless that fish swims.
    [[nodiscard]] static FishClass* FindFish(int serverId);

    // The socket messages of that command which have reached the server, as they were written.
    [[nodiscard]] std::vector<std::string> Sent(std::string_view command);
    // The codes of the error logs that have reached the server.
    [[nodiscard]] std::vector<int> LoggedErrors();
    // The code in the error box, while that is on screen.
    [[nodiscard]] static std::optional<int> ShownError();
    // Its whole text, or empty.
    [[nodiscard]] static std::string ShownText();
    // Plays, paced by real time but for the login's steps, until the error box is on screen.
    [[nodiscard]] static std::optional<int> AwaitError();
    // Confirms the error box and plays until the game has gone.
    static void ConfirmError();

protected:
    OnlineGameTest();
    ~OnlineGameTest() override;

private:
    class Probe;

    std::unique_ptr<desktop::FishServer> m_server;
    std::shared_ptr<morva::Scene> m_lobby;
    std::unique_ptr<Probe> m_probe;
};

}  // namespace GAME_VARIANT
