#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/lua/Ref.h"

struct GameEntry;

namespace Tavrin {

// Hands a number to the command-event function that was set last. Empty while none is set.
extern std::function<void(int)> OnCmdCallback;

enum class LaunchKind { WebGame = 0, FirstFishGame = 1, SecondFishGame = 2, OutsideGame = 3 };

// The lobby's way into a game, and the bridge between a fish game and the scripts. Main thread only.
class GameExpand : public std::enable_shared_from_this<GameExpand> {
public:
    using GameCommand = std::function<void(int modType, int cmdType, const std::string& content)>;

    // What the command-event function hears when a fish game's URL does not decode, or one is running already.
    static constexpr int kLaunchRefused = 25;

    [[nodiscard]] static std::shared_ptr<GameExpand> getInstance();
    static void RegisterLua();

    // A missing or mistyped member of the table throws lua::Error before anything starts. The id and the flag are for
    // web games.
    void launchGame(int id, LaunchKind kind, const lua::Ref& table, bool flag);

    // The function hears a fish game's notices, also those of one that is running, and the game component's events.
    void setCommandEvent(const lua::Ref& function);
    void clearCommandEvent();

    // Commands reach a fish game through the shared instance, whichever object launched it, until the game leaves.
    void luaWithCBridge(const lua::Ref& table) const;
    // An empty function leaves the earlier one in place.
    void setH5GameCommanCB(GameCommand command);

    // These four are for web games; a fish game ends itself.
    void closeGame(LaunchKind kind) const;
    void setCloseGameCB(LaunchKind kind, const lua::Ref& function) const;
    void SetInterfaceScheme(const std::string& scheme) const;
    void SetOnSchemeCallback(const lua::Ref& function) const;

private:
    static void OnGameNotice(const std::string& notice);

    void LaunchFishGame(const GameEntry& game, const lua::Ref& table);
    template <typename Event>
    void Report(const Event& event) const;

    GameCommand m_gameCommand;
    lua::Ref m_commandEvent;
};

}  // namespace Tavrin
