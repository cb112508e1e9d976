#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Kelmar/Singleton.h"

namespace Tavrin {

class CompFactory;
class CompMgr;
class CoreStrategy;
class ModuleMgr;
class Processor;

// The core, through which every part of the framework reaches every other. It owns the four managers.
// The getters are safe on any thread; the rest is for the main thread.
class Baal final : public Kelmar::Singleton<Baal, 0> {
public:
    // Prepares Lua, creates the managers, queues the framework's components and starts the tick. The components start
    // from the next frame on.
    void Initailize(std::shared_ptr<CompFactory> factory);
    // Drops the managers, and with them the components, which are not stopped first.
    void Finalize();
    [[nodiscard]] bool IsInitialized() const { return m_isInitialized; }

    // Null while not initialised.
    [[nodiscard]] std::shared_ptr<Processor> GetProcessor() const { return GetManagers().processor; }
    [[nodiscard]] std::shared_ptr<CompMgr> GetCompMgr() const { return GetManagers().components; }
    [[nodiscard]] std::shared_ptr<ModuleMgr> GetModuleMgr() const { return GetManagers().modules; }
    [[nodiscard]] std::shared_ptr<CoreStrategy> GetCoreStrategy() const { return GetManagers().strategy; }

    // True when the framework was started without the pre-patch scene.
    [[nodiscard]] bool IsPackLocaleAssets() const { return IS_PACK_LOACLE_ASSETS; }
    void SetPackLocaleAssetsFlag(bool isPacked) { IS_PACK_LOACLE_ASSETS = isPacked; }

    [[nodiscard]] bool IsDebugMode() const { return false; }
    [[nodiscard]] int GetMorva2dVersion() const { return kEngineVersion; }
    // Of a file found through the search paths; a missing one counts as empty.
    [[nodiscard]] std::string GetMD5(const std::string& path, bool withoutLineFeeds) const;

    void Vibrate(int milliseconds) const;
    // Turns the screen to the layout that the scripts name for the scene.
    void setTurnRotation(int sceneId) const;
    // Opens the app's store page, if the settings name one.
    static void UpdateApplication();

    // Fit the design resolution to the window, in landscape and in portrait.
    static void Process22_9();
    static void Process9_22();

    static void RegisterLua();

private:
    static constexpr int kEngineVersion = 0x31700;

    // Declared in the order of creation, so that they end in the reverse.
    struct Managers {
        std::shared_ptr<Processor> processor;
        std::shared_ptr<CompMgr> components;
        std::shared_ptr<ModuleMgr> modules;
        std::shared_ptr<CoreStrategy> strategy;
    };

    [[nodiscard]] Managers GetManagers() const;
    void SetManagers(Managers managers);

    static inline std::atomic<bool> IS_PACK_LOACLE_ASSETS = false;

    mutable std::mutex m_mutex;
    Managers m_managers;
    std::atomic<bool> m_isInitialized = false;
};

void Process22_9_WIN32();
void Process22_9_Mobile();
void Process9_22_Mobile();

}  // namespace Tavrin
