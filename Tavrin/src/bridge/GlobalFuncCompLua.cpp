/*
 * Builds the Tavrin table that Lua scripts call: clocks, text and random helpers, the bridges to
 * Java services, the app link and GlobalFuncComp itself. GlobalFuncComp::RegisterLua is the entry;
 * it creates the root table and hands it to one helper for each group. Most entries bind a C++
 * function directly. Small wrappers stand in where a script callback must be deferred, an argument
 * checked or a singleton fetched first.
 */
#include "Kelmar/TickCount.h"
#include "Tavrin/bridge/AppLink.h"
#include "Tavrin/bridge/AppsFlyerCross.h"
#include "Tavrin/bridge/AutoInstallAppCross.h"
#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/bridge/GameExpand.h"
#include "Tavrin/bridge/GlobalFuncComp.h"
#include "Tavrin/bridge/GoogleAdCross.h"
#include "Tavrin/bridge/GoogleAnalyticsCross.h"
#include "Tavrin/bridge/LocalPushCross.h"
#include "Tavrin/bridge/PictureCross.h"
#include "Tavrin/bridge/Random.h"
#include "Tavrin/bridge/StringUtils.h"
#include "Tavrin/bridge/ZendeskCross.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/core/TaskQueue.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

// Returned to a script in place of an observer id when nothing was registered.
constexpr int kNoObserver = 0;

std::int64_t GetTickClock() {
    return static_cast<std::int64_t>(Kelmar::GetTickCount());
}

// In single precision, which scripts may rely on.
float GetTickSecond() {
    constexpr float kMillisecondsPerSecond = 1000;
    // The tick count becomes a float before the division: 1500 gives 1.5. A float holds 24
    // significant bits, so above 16,777,216 ms, about 4.7 hours, single milliseconds are lost:
    // 20,000,001 counts as 20,000,000 and gives 20000.
    return static_cast<float>(GetTickClock()) / kMillisecondsPerSecond;
}

// Scripts take their release paths in every build.
bool IsBuildDebug() {
    return false;
}

// A bridge's callback that hands its result to the script through the task queue, never during the bridge's call.
auto CallLater(lua::Ref function) {
    // The results are copied into the task, because it runs after the bridge's call has returned
    // and its arguments may be gone. The generic parameter list lets one wrapper serve callbacks
    // of different signatures. Without a task queue the result is dropped and the script is not
    // called.
    return [function = std::move(function)](const auto&... results) {
        if (const auto tasks = GetComp<TaskQueue>()) {
            tasks->PushTask([function, results...] { function.CallIfFunction(results...); });
        }
    };
}

void PickAndClipImageForLua(int width, int height, lua::Ref callback) {
    PictureCross::PickAndClipImage(width, height, CallLater(std::move(callback)));
}

void PickImageFromGalleryForLua(lua::Ref callback) {
    PictureCross::PickImageFromGallery(CallLater(std::move(callback)));
}

// As with the two picture functions above, the script's function is wrapped by CallLater, so it
// runs from the task queue and not inside the bridge.
void ShowAds(lua::Ref callback) {
    GoogleAdCross::ShowAds(CallLater(std::move(callback)));
}

// The AppLink wrappers fetch the instance on each call, since its methods need an object and the
// table binds plain functions.
std::string getAppLinkUrl() {
    return AppLink::getInstance()->getAppLinkUrl();
}

int registerAppLinkObserver(const lua::Ref& observer) {
    // A value that is no function gets 0 and is not registered. Otherwise the id returned is the
    // one that removeAppLinkObserver takes.
    return observer.IsFunction() ? AppLink::getInstance()->registerAppLinkObserver(observer) : kNoObserver;
}

void removeAppLinkObserver(int id) {
    AppLink::getInstance()->removeAppLinkObserver(id);
}

void clearAppLinkUrl() {
    AppLink::getInstance()->clearAppLinkUrl();
}

bool isOpenByOneLink() {
    return AppLink::getInstance()->isOpenByOneLink();
}

void resetOpenByOneLinkFlag() {
    AppLink::getInstance()->resetOpenByOneLinkFlag();
}

// The names given here and in the helpers below are what scripts look up, so changing one breaks
// the scripts that use it, even though the C++ still builds.
void RegisterUtilities(const lua::Table& root) {
    root.Nested("StringUtils")
        .Function("StringTrimDoubleQuote", &StringTrimDoubleQuote)
        .Function("ToUpperCase", &ToUpperCase)
        .Function("ConvertThousands", &ConvertThousands);
    root.Nested("Kelmar").Function("GenRandomUint", &Kelmar::GenRandomUint);
    // Random is a class inside a table of the same name, so scripts reach it as
    // Tavrin.Random.Random. Its retain and release are bound as well.
    root.Nested("Random")
        .Class<Random>("Random")
        .Function("Create", &Random::Create)
        .Function("CreateWithSeed", &Random::CreateWithSeed)
        .Method("Next", &Random::Next)
        .Method("NextUint", &Random::NextUint)
        .Method("NextFloat", &Random::NextFloat)
        .Method("Generate", &Random::Generate)
        .Method("retain", &Random::retain)
        .Method("release", &Random::release);
}

// Each service gets a nested table of its own.
void RegisterBridges(const lua::Table& root) {
    root.Nested("GoogleAnalytics")
        .Function("SetUserID", &GoogleAnalyticsCross::SetUserID)
        .Function("SendEventTracker", &GoogleAnalyticsCross::SendEventTracker)
        .Function("SendViewTracker", &GoogleAnalyticsCross::SendViewTracker)
        .Function("SendFireEvent", &GoogleAnalyticsCross::SendFireEvent);
    // Bound to the wrappers, not to PictureCross itself, so that the picked image reaches the
    // script through the task queue.
    root.Nested("PictureCross")
        .Function("PickAndClipImage", &PickAndClipImageForLua)
        .Function("PickImageFromGallery", &PickImageFromGalleryForLua);
    root.Nested("AppsFlyerCross")
        .Function("SetCurrencyCode", &AppsFlyerCross::SetCurrencyCode)
        .Function("SendEvent", &AppsFlyerCross::SendEvent)
        .Function("SetUserId", &AppsFlyerCross::SetUserId)
        .Function("GetAppsFlyerUID", &AppsFlyerCross::GetAppsFlyerUID);
    // Only these four are offered to scripts here; startLogin, with its three C++ callbacks, is
    // not among them.
    root.Nested("FacebookCross")
        .Function("SendPurchaseEvent", &FacebookCross::SendPurchaseEvent)
        .Function("SendEvent", &FacebookCross::SendEvent)
        .Function("OpenPage", &FacebookCross::openPage)
        .Function("startLogout", &FacebookCross::startLogout);
    root.Nested("zendDeskCross").Function("openZenDeskChat", &ZendeskCross::openZenDeskChat);
    root.Nested("LocalPushCross")
        .Function("AddNoticfy", &LocalPushCross::AddNoticfy)
        .Function("CancelNotify", &LocalPushCross::CancelNotify);
    // Bound to the wrapper too, for the same deferral.
    root.Nested("GoogleMobileAds").Function("ShowAds", &ShowAds);
    root.Nested("AutoInstallApp").Function("DownloadNewAPP", &AutoInstallAppCross::DownloadNewAPP);
}

// Observers registered from here are script functions held by AppLink, which calls them directly
// when the link is set, not through CallLater.
void RegisterAppLink(const lua::Table& root) {
    root.Nested("AppLink")
        .Function("getAppLinkUrl", &getAppLinkUrl)
        .Function("registerAppLinkObserver", &registerAppLinkObserver)
        .Function("removeAppLinkObserver", &removeAppLinkObserver)
        .Function("clearAppLinkUrl", &clearAppLinkUrl)
        .Function("isOpenByOneLink", &isOpenByOneLink)
        .Function("resetOpenByOneLinkFlag", &resetOpenByOneLinkFlag);
}

}  // namespace

void GlobalFuncComp::RegisterLua() {
    // The helpers below add their nested tables to this same root.
    lua::Table root("Tavrin");
    // Plain functions are bound before Class, because the Method calls after it belong to
    // GlobalFuncComp. SaveToPng needs no object, so a lambda takes the component that a script's
    // method call passes and ignores it.
    root.Function("GetTickClock", &GetTickClock)
        .Function("GetTickSecond", &GetTickSecond)
        .Function("IsBuildDebug", &IsBuildDebug)
        .Function("GetGlobalFuncComp", &FindComp<GlobalFuncComp>)
        .Class<GlobalFuncComp>("GlobalFuncComp")
        .Method("SaveToPng", [](GlobalFuncComp&, const std::string& base64Data,
                                const std::string& fileName) { return SaveToPng(base64Data, fileName); })
        .Method("AddEventSetp", &GlobalFuncComp::AddEventSetpForLua);
    RegisterUtilities(root);
    RegisterBridges(root);
    RegisterAppLink(root);
    // Takes no root, because it opens the Tavrin table by name itself.
    GameExpand::RegisterLua();
}

}  // namespace Tavrin
