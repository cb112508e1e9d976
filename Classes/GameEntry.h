// The way into either game for code that is compiled once: the lobby's launcher and the desktop host.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace morva {
class Scene;
}

// What the lobby knows when it starts a game.
struct GameLaunch {
    std::string url;
    std::string versionCode;
    std::string imei;
    std::string ip;
    std::string vipLv;
    std::string lang;
};

// Receives each notice of a game, beginning with "brel2io://".
using GameNoticeFunction = std::function<void(const std::string&)>;

// One variant's shell. Main thread only.
struct GameEntry {
    // The game's node, not yet attached to a scene; null when the launch URL is refused.
    std::shared_ptr<morva::Scene> (*createScene)(const GameLaunch& launch);
    void (*setApptoVeltEvent)(GameNoticeFunction notice);
    void (*VeltEventNotice)(int type, int kind, const std::string& json);

    // For a host without a lobby, which runs the scene itself. Leaving such a game ends the director.
    std::shared_ptr<morva::Scene> (*createSceneWithoutLobby)();
    bool (*isWaitingForLogin)();
    void (*setNetworkLock)(unsigned char count);
};

namespace Varnel {
extern const GameEntry kGameEntry;
}

namespace Tessaro {
extern const GameEntry kGameEntry;
}
