// The game's shell: its scene, its state machine on a fixed logic step, and its talk with the lobby.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "Classes/GameEntry.h"
#include "Classes/KeyboardTest.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Scene.h"

namespace morva {
class Label;
}

namespace GAME_VARIANT {

enum class AppGameState {
    Allocate = 0,
    OpenLogin = 1,
    WaitForLogin = 2,
    Loading = 3,
    Initialise = 4,
    Running = 6,
    Stopped = 7,  // only the message boxes run, until the error box ends the game
    Leaving = 8,
};

// The layer that holds the game's sprites and gets the engine's frames. There is one game of a variant at a time:
// a new one closes the one before. Main thread only, unless noted.
class AppGame : public morva::Layer {
public:
    // The lobby's way in. Null when the URL does not decode.
    [[nodiscard]] static std::shared_ptr<morva::Scene> createScene(const std::string& url,
                                                                   const std::string& versionCode,
                                                                   const std::string& imei, const std::string& ip,
                                                                   const std::string& vipLv, const std::string& lang);
    // A game without a lobby; leaving it ends the director.
    [[nodiscard]] static std::shared_ptr<morva::Scene> createScene();

    // An empty function leaves the earlier one in place.
    static void setApptoVeltEvent(GameNoticeFunction notice);
    static void notifyVelt(const std::string& text);
    static void VeltEventNotice(int type, int kind, const std::string& json);
    // Music and effects together, with the menu's button.
    static void setMute(bool mute);

    // The game starts to leave on its next frame. Any thread.
    static void End();
    // The shell has no use for the id. Any thread.
    static void SetPlayerID(const std::string& /*id*/) {}

    explicit AppGame(bool launchedFromLobby) : m_launchedFromLobby(launchedFromLobby) {}
    bool init() override;
    void update(float seconds) override;

    [[nodiscard]] AppGameState getState() const { return m_state; }
    // F1 toggles the debug messages.
    void SceneZoomCheck() const;

private:
    class Root;

    [[nodiscard]] static std::shared_ptr<morva::Scene> buildScene(bool launchedFromLobby);
    [[nodiscard]] bool skipsLogin() const { return variant::kSkipsLoginWithoutLobby && !m_launchedFromLobby; }

    // False while the debug pause holds the ticks.
    bool readDebugKeys(float seconds);
    void enter(AppGameState state);
    void tick(float step);
    void allocate();
    void openLogin();
    void waitForLogin();
    void load();
    void initialise();
    void run(float step);
    void watchClock();
    void showTime(std::time_t now);
    // Shows an error box once the server has kept the login, or the start of play, waiting too long.
    void watchReplies();
    // Shows the error box, and logs the code when the game is online.
    void stopWith(int errorCode);
    void leave();

    void endModules();
    // Gives back at once whatever the game still holds, in any state.
    void close();

    bool m_launchedFromLobby;
    AppGameState m_state = AppGameState::Allocate;
    int m_stateTicks = -1;  // a state's first tick sees 0
    bool m_modulesAllocated = false;
    bool m_modulesEnded = false;
    bool m_debugPause = false;
    bool m_resumeCheck = false;  // the app has come back to the foreground since the last running tick
    float m_unspentSeconds = 0;
    std::optional<std::time_t> m_lastTickTime;
    std::optional<morva::Clock::SteadyTime> m_replyDeadline;  // while the shell waits for the network lock
    morva::PeerWait m_replyWait;
    bool m_started = false;  // "GAME.START" has been told
    std::shared_ptr<morva::Label> m_clock;
};

// The scene tree owns these. They are null outside a game.
extern morva::Scene* GameScene;
extern AppGame* GameLayer;
extern morva::Layer* GameUILayer;

enum class GameLanguageId { Chinese = 0, English = 1, Khmer = 2, Thai = 3 };

extern GameLanguageId GameLanguage;
// True when the game is played for fun, not for coins.
extern bool GameFunMode;

// The language's folder below the resource root: "cn", "en", "kh" or "th". Null for a value that is no language.
[[nodiscard]] const char* GameLanguageFolder();

// The server replies that the shell waits for: for the login, the table's state and the player's seat; for the start
// of play, the seats and the fish.
enum class AwaitedReply : std::uint8_t {
    TableState = 1U << 0U,
    MainSeat = 1U << 1U,
    Seats = 1U << 2U,
    Fish = 1U << 3U
};

// How long of the clock the login, and then the start of play, wait for the awaited replies before an error box. A
// table socket that the server closes ends the wait at once.
inline constexpr std::chrono::seconds kReplyPatience{60};

// The network lock counts the awaited replies that have not yet come. Each counts once, however often it comes, and a
// reply that is not awaited counts nothing. Any thread.
void AppGameAwaitReplies(std::initializer_list<AwaitedReply> replies);
// Awaits that many replies, of any kinds.
void AppGameSetNetworkLock(std::uint8_t count);
void AppGameSubNetworkLock(AwaitedReply reply);
[[nodiscard]] bool AppGameAwaitsReply(AwaitedReply reply);
[[nodiscard]] std::uint8_t AppGameGetNetworkLock();

// Leaves on the next frame without "GAME.LEAVE", and returns the engine to its root scene.
void AppGameOnBackVelt();
void GameEscapeKeyFunction();
void VeltExitCallback();
// Keeps what the URL holds. True when host, port, uid and token are known, from it or from an earlier launch.
bool decodeUrlForVelt(const std::string& url);

// Allocate outside a game.
[[nodiscard]] AppGameState iGameStateGet();
[[nodiscard]] bool GetDebugMsgVisible();
// True on a fresh press of keypad enter or a fresh touch.
[[nodiscard]] bool InputSkipOn();

}  // namespace GAME_VARIANT
