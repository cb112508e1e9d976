// What a component is. Every one implements IComp and names its id as `kId`; the other interfaces are optional.
// All calls come on the main thread.
#pragma once

namespace Tavrin {

// Scripts name components by these numbers.
namespace CompId {
enum : int {
    TaskQueue = 1,
    DeviceUtility = 2,
    ResourceManager = 3,
    Environment = 4,
    NetComp = 5,
    FileManager = 6,
    LocaleMgr = 7,
    SoundMgr = 8,
    Counter = 9,
    PatchMgr = 10,
    AvatarLoader = 11,
    GlobalFuncComp = 12,
    GameComp = 13,
    DepositComp = 14,
    FinanceComp = 15,
    ServiceComp = 16,
    SqliteComp = 17,
    WebComp = 18,
    LuaBridgeRegister = 103,
};
}  // namespace CompId

// A component is queued, started, entered and, unless it is a system component, stopped by a scene change.
class IComp {
public:
    virtual ~IComp() = default;

    // Asked every frame until it answers true.
    virtual bool IsReadyToStart() { return true; }
    virtual void OnStart() = 0;
    virtual void OnEntry() = 0;
    // Asked every frame until it answers true.
    virtual bool IsReadyToStop() { return true; }
    virtual void OnStop() = 0;
    virtual void OnChangeSceneStart(int /*currentScene*/, int /*nextScene*/) {}
    virtual void OnChangeSceneComplete(int /*currentScene*/) {}
};

class ILuaBridge {
public:
    virtual ~ILuaBridge() = default;

    // Called once per component id, right after its first start. What it binds must not hold on to `this`.
    virtual void RegisterLua() = 0;
};

class IProcess {
public:
    virtual ~IProcess() = default;

    virtual void Process(float seconds) = 0;
};

// Hears when the platform connection comes and goes.
class INetObserver {
public:
    virtual ~INetObserver() = default;

    virtual void OnBaseConnected() = 0;
    virtual void OnBaseDisconnected(int reason) = 0;
};

// Hears the back key, and the app's going to the background and coming back.
class IPlatFormNotify {
public:
    virtual ~IPlatFormNotify() = default;

    virtual void OnBackClick() = 0;
    virtual void OnAppDidEnterBackgroud() = 0;
    virtual void OnAppWillEnterForeground() = 0;
};

}  // namespace Tavrin
