// Every static Java method that the library calls, through the operation that calls it.
#include <thread>

#include "Tavrin/bridge/AppsFlyerCross.h"
#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/bridge/LineCross.h"
#include "Tavrin/bridge/NetCross.h"
#include "Tavrin/bridge/VibrateCross.h"
#include "Tavrin/bridge/WebComp.h"
#include "Tavrin/device/DeviceCross.h"
#include "Tavrin/money/PurchaseCross.h"
#include "platform/java/Java.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/FacebookAgent.h"
#include "sdk/MiscellaneousTools.h"
#include "sdk/OrbekStorage.h"
#include "sdk/OrbekWebview.h"
#include "tests/jvm/JvmTest.h"

namespace {

using namespace orbeksdk31;
using namespace Tavrin;
using Identity = DeviceCross::UUID;

// One row of a test: the operation to run, and the text that TakeJavaCalls must give after it. The
// text names class, method and arguments, and several calls stand in order with a space between
// them.
struct Crossing {
    std::function<void()> operation;
    std::string arrives;
};

// Of an operation that gives what its Java method answers: true, or the method's name and a fish.
template <typename Operation, typename... Arguments>
Crossing Query(const std::string& arrives, Operation operation, Arguments... arguments) {
    // The lambda runs later, in Cross, when the parameters of Query are gone, so it captures
    // copies of them.
    const auto ask = [=] {
        const auto answer = operation(arguments...);
        // The answer is declared const, so its type is const bool here; a comparison with plain
        // bool would never match, and a true would go to the text branch.
        if constexpr (std::is_same_v<decltype(answer), const bool>) {
            EXPECT_TRUE(answer) << arrives;
        } else {
            // Cuts the method's name out of the expected call. In "AppActivity.getVersion()" the
            // dot is at 11 and the parenthesis at 22, so ten characters from 12 give getVersion.
            const std::size_t start = arrives.find('.') + 1;
            // The fish lies outside the 16-bit range of Unicode, where JNI's modified UTF-8
            // differs from standard UTF-8, so an answer passed on without conversion would not
            // compare equal.
            EXPECT_EQ(answer, arrives.substr(start, arrives.find('(') - start) + " 🐟");
        }
    };
    return {ask, arrives};
}

// For an operation that returns nothing, or whose answer is not looked at: only the call that
// reaches Java is checked.
template <typename Operation, typename... Arguments>
Crossing Command(const std::string& arrives, Operation operation, Arguments... arguments) {
    return {[=] { operation(arguments...); }, arrives};
}

// Goes the way a Lua script does: "AppsFlyerCross.SendEvent('a', 'b')" is run with "Tavrin." put
// before it. What the script call returns is dropped, so a getter is checked only for reaching
// Java.
Crossing Script(const std::string& arrives, const std::string& call) {
    return Command(arrives, &test::LuaTest::Run, "Tavrin." + call);
}

class CallsToJava : public test::JvmTest {
protected:
    // Runs the rows in order and takes the recorded calls after each one, so every row is compared
    // with its own calls alone. An extra call fails a row just as a missing one does, and the rows
    // after a failed one still run.
    static void Cross(std::initializer_list<Crossing> crossings) {
        for (const auto& [operation, arrives] : crossings) {
            operation();
            EXPECT_EQ(TakeJavaCalls(), arrives);
        }
    }
};

// The custom event mixes texts, numbers and flags in its fields, while Java gets all the texts
// first, then the numbers, then the flags as 1 and 0. Each text and number is different, so two
// that change places show up in the recorded call.
TEST_F(CallsToJava, DeviceFactsAndServices) {
    Cross({
        Query("AppActivity.getVersion()", &DeviceCross::GetVersion),
        Query("AppActivity.getMacAddress()", &DeviceCross::GetMacAddress),
        Query("AppActivity.getPackageString()", &DeviceCross::GetPackageName),
        Query("AppActivity.getOSVersion()", &DeviceCross::GetOSVersion),
        Query("AppActivity.getDeviceModel()", &DeviceCross::GetDeviceModel),
        Query("AppActivity.GetDeviceLocale()", &DeviceCross::GetDeviceLocale),
        Query("AppActivity.GetDeviceCountryCode()", &DeviceCross::GetDeviceCountryCode),
        Query("AppActivity.GetAPPName()", &DeviceCross::GetAPPName),
        Query("AppActivity.GetClipboard()", &DeviceCross::GetClipboard),
        Query("AppActivity.IS_FOLDER_PERMISSION()", &DeviceCross::IsFolderPermission),
        Query("AppActivity.IS_ASK_FOLDER_PERMISSION()", &DeviceCross::IsAskFolderPermission),
        Query("AppActivity.CheckAppIsInstalled(a)", &DeviceCross::CheckAppIsInstalled, "a"),
        Query("AppActivity.LaunchAppByUri(a)", &DeviceCross::LaunchAppByUri, "a"),
        Query("AppActivity.LaunchAppByUriWithBundleID(a, b)", &DeviceCross::LaunchAppByUriWithBundleID, "a", "b"),
        Query("AppActivity.CALL_PHONENUM(a)", &DeviceCross::MakePhoneCall, "a"),
        Query("AppActivity.COPY_TO_CLIPBOARD(" + test::kAwkwardTextShown + ')', &DeviceCross::CopyToClipboard,
              test::kAwkwardText),
        Command("AppActivity.Share()", &DeviceCross::Share),
        Command("AppActivity.LaunchApp(a, b, c)", &DeviceCross::LaunchApp, "a", "b", "c"),
        Command("AppActivity.RequestMail()", &DeviceCross::RequestMail),
        Command("AppActivity.CUSTOMER_SERVICE_URL(a)", &DeviceCross::CustomerServiceUrl, "a"),
        Command("AppActivity.RESTART_APP()", &DeviceCross::RestartApp),
        Command("AppActivity.SEND_CUSTOM_EVENT(a, b, c, d, e, f, g, h, 2, 3, 4, 5, 1, 0)",
                &DeviceCross::SendCustomEvent,
                CustomEvent{"a", "b", "c", 2, "d", "e", 3, 4, 5, true, "f", "g", "h", false}),
    });
}

// Java methods are found by their names, so the expected text follows the Java spelling even where
// the C++ function is spelled otherwise, as with GetIMEIromDevice. SaveUUIDDeviceStorage packs
// both its arguments into one JSON text, the first as the installation ID and the second as the
// lock, and sends it behind a file name.
TEST_F(CallsToJava, Identity) {
    Cross({
        Query("AppActivity.GetDevicePath()", &GetDevicePath),
        Query("AppActivity.GetAppPath()", &GetAppPath),
        Query("AppActivity.GetDeviceUUID()", &GetDeviceUUID),
        Query("AppActivity.GetUUIDFromAppStorage()", &Identity::GetUUIDFromAppStorage),
        Query("AppActivity.GetIMEIromDevice()", &Identity::GetIMEIFromDevice),
        Query("AppActivity.getMediaPath()", &Identity::GetMediaPath),
        Query("AppActivity.GetAdvertisingId()", &Identity::GetAdvertisingId),
        Command("AppActivity.HTTP_REQ_BIND_ID(a, 1)", &Identity::HttpRequestBindID, "a", 1),
        Command("AppActivity.HTTP_REQ_SESSION_TOKEN(a, b)", &Identity::HttpRequestSessionToken, "a", "b"),
        Command("AppActivity.HTTP_REQ_LOST_DEVICE_UNIQUE_ID(a, 1)", &Identity::HttpLostDeviceUniqueID, "a", 1),
        Command("AppActivity.SAVE_GAME_DATA(a, b)", &Identity::SaveGameDataJava, "a", "b"),
        Command("AppActivity.SaveUUIDAppStorage(a, b)", &Identity::SaveUUIDAppStorage, "a", "b"),
        Command(R"(AppActivity.SaveUUIDDeviceStorage(DeviceUniqueID.json, )"
                R"({"deviceLock":"b","deviceStorageInstallationID":"a"}<a>))",
                &Identity::SaveUUIDDeviceStorage, "a", "b"),
    });
}

// Purchase and PurchaseV2 take the same arguments but must reach different Java methods, the
// second PurchaseByGooglePlay.
TEST_F(CallsToJava, Purchases) {
    Cross({
        Query("AppActivity.Purchase(a, b)", &PurchaseCross::Purchase, "a", "b"),
        Query("AppActivity.PurchaseByGooglePlay(a, b)", &PurchaseCross::PurchaseV2, "a", "b"),
        Query("AppActivity.GetHasConsumeItem()", &PurchaseCross::GetHasConsumeItem),
        Command("AppActivity.CheckPurchase()", &PurchaseCross::CheckPurchase),
        Command("AppActivity.ConsumeItem(a)", &PurchaseCross::ConsumeItem, "a"),
    });
}

// The null arguments of startLogin and PostToFBWall stay on the C++ side and do not show in the
// recorded calls. The login state is a number, so a lambda turns it into the bool that Query can
// check. SendFBInviteFriends is given only the array, yet Java gets the number 3 after it.
TEST_F(CallsToJava, TheBridgesOfTheComponents) {
    Cross({
        Query("AppActivity.startFacebookLogin()", &FacebookCross::startLogin, nullptr, nullptr, nullptr),
        Query("AppActivity.getFacebookAccessToken()", &FacebookCross::getAccessToken),
        Query("AppActivity.getFacebookUserName()", &FacebookCross::getUserName),
        Query("AppActivity.getUserId()", &FacebookCross::getUserId),
        Query("AppActivity.getFacebookLoginState()", [] { return FacebookCross::getLoginState() == 1; }),
        Command("AppActivity.FacebookGetFriends()", &FacebookCross::FacebookGetFriends),
        Command("AppActivity.SendFBInviteFriends([a, b, c], 3)", &FacebookCross::SendFBInviteFriends,
                java::TextArray{"a", "b", "c"}),
        Command("AppActivity.PostToFBWall(a, b, c, d, e)", &FacebookCross::PostToFBWall, "a", "b", "c", "d", "e",
                nullptr),
        Command("AppActivity.OnConnected()", &NetCross::OnConnected),
        Command("AppActivity.OnDisconnected()", &NetCross::OnDisconnected),
        Command("AppActivity.SendPushNotification(a, 1)", &NetCross::SendPushNotification, "a", 1),
        Command("AppActivity.vibrate(1)", &VibrateCross::vibrate, 1),
        Command("LineAdapter.ShareMsg(a, b)", &LineCross::ShareMsg, "a", "b"),
        Query("AppsFlyerManager.getAppsFlyerUID()", &AppsFlyerCross::GetAppsFlyerUID),
    });
}

TEST_F(CallsToJava, TheBridgesOfTheScripts) {
    // The view's tag is known only at run time, so the expected call to openWeb is put together
    // from it: a tag of 5 would give "WebGameActivity.openWeb(5, 7, a, b)".
    const std::string tag = std::to_string(Comp<WebComp>().getWebView(DEFAULT_WEB_KEY)->getViewTag());
    // The numbers given to launchGame decide where it goes: 0 and 3 reach DGSDK with the token and
    // the game, while 7 and 0 open the web activity, which also gets the 7. Amounts are 1.5, so
    // that a cut to a whole number would show.
    Cross({
        Script("AppActivity.SetGoogleAnalyticsUserID(1)", "GoogleAnalytics.SetUserID(1)"),
        Script("AppActivity.SendGoogleAnalyticsEventTracker(a, b, c, 1)",
               "GoogleAnalytics.SendEventTracker('a', 'b', 'c', 1)"),
        Script("AppActivity.SendGoogleAnalyticsViewTracker(a)", "GoogleAnalytics.SendViewTracker('a')"),
        Script("AppActivity.sendFirebaseEvent(a, b)", "GoogleAnalytics.SendFireEvent('a', 'b')"),
        Script("AppActivity.PickAndClipImage(1, 2)", "PictureCross.PickAndClipImage(1, 2)"),
        Script("AppActivity.PickImageFromGallery()", "PictureCross.PickImageFromGallery()"),
        Script("AppActivity.SendFBPurchaseEvent(a, b, c, 1.5)", "FacebookCross.SendPurchaseEvent('a', 'b', 'c', 1.5)"),
        Script("AppActivity.SendFBEvent(a, 1.5)", "FacebookCross.SendEvent('a', 1.5)"),
        Script("AppActivity.OpenFBPage(a)", "FacebookCross.OpenPage('a')"),
        Script("AppActivity.FacebookLogout()", "FacebookCross.startLogout()"),
        Script("AppActivity.AddNoticfy(a, b, 1, 2, 3)", "LocalPushCross.AddNoticfy('a', 'b', 1, 2, 3)"),
        Script("AppActivity.CancelNotify(1)", "LocalPushCross.CancelNotify(1)"),
        Script("AppActivity.DownloadNewAPP()", "AutoInstallApp.DownloadNewAPP()"),
        Script("AppActivity.OPEN_APP_SETTINGS()", "GetNetComp():OpenAppSettings()"),
        Script("AppActivity.OpenFiveStarRecommand()", "GetNetComp():OpenFiveStarRecommand()"),
        Script("AppsFlyerManager.SetCurrencyCode(a)", "AppsFlyerCross.SetCurrencyCode('a')"),
        Script("AppsFlyerManager.SendEvent(a, b)", "AppsFlyerCross.SendEvent('a', 'b')"),
        Script("AppsFlyerManager.SendUserId(a)", "AppsFlyerCross.SetUserId('a')"),
        Script("AppsFlyerManager.getAppsFlyerUID()", "AppsFlyerCross.GetAppsFlyerUID()"),
        Script("ZenDeskChatActivity.openZenDeskChat(1, 2, 3, 4, 5)",
               "zendDeskCross.openZenDeskChat({arg1 = 1, arg2 = 2, arg3 = 3, arg4 = 4, arg5 = 5})"),
        Script("DGSDK.openDGGameBySDK(a, 1)",
               "GameExpand.GetInstance():launchGame(0, 3, {Token = 'a', GameID = 1}, false)"),
        Script("WebGameActivity.openWeb(" + tag + ", 7, a, b)",
               "GameExpand.GetInstance():launchGame(7, 0, {url = 'a', extrainfo = 'b'}, false)"),
        Script("WebGameActivity.SetInterfaceScheme(a)", "GameExpand.GetInstance():SetInterfaceScheme('a')"),
        Script("WebGameActivity.closeWeb()", "GameExpand.GetInstance():closeGame(0)"),
    });
}

// The login row expects two calls from one operation, and their order counts: the plug-in is set
// up before it is asked to log in. The null given to loadUrl does not reach Java, and show arrives
// as SetVisibility with true.
TEST_F(CallsToJava, TheSdk) {
    Cross({
        Query("DeviceInfoUtil.getNetWorkType()", &DeviceInfoUtil::getNetworkType),
        Query("DeviceInfoUtil.getIMEI()", &DeviceInfoUtil::GetIMEI),
        Query("DeviceInfoUtil.getIMSI()", &DeviceInfoUtil::GetIMSI),
        Query("DeviceInfoUtil.getWLANMACAddress()", &DeviceInfoUtil::getMacAddr),
        Query("DeviceInfoUtil.getBuild(a)", &DeviceInfoUtil::getBuild, "a"),
        Query("DeviceInfoUtil.detectChinaSim()", &MiscellaneousTools::detectChinaSim),
        Query("DeviceInfoUtil.readNetworkConnection()", &MiscellaneousTools::getNetworkConnection),
        Query("DeviceInfoUtil.readVersionName()", &MiscellaneousTools::readVersionName),
        Command("AndroidTools.intentToSetting()", &MiscellaneousTools::intentToSetting),
        Command("AndroidTools.intentToActivityByPackage(a)", &MiscellaneousTools::intentToActivityByPackage, "a"),
        Command("AndroidTools.DownloadAPK(a, b)", &MiscellaneousTools::downloadfromURL, "a", "b"),
        Command("AndroidTools.Toast(a, 1)", &MiscellaneousTools::Toast, "a", 1),
        Query("PaymentUtil.getOrderID(a, 1, b)", &OrbekStorage::generateOrderID, "a", 1, "b"),
        Command("AppActivity.initFacebookPlugin() PluginFacebook.loginFB()", [] { FacebookAgent({}).login({}); }),
        Query("PluginFacebook.getUserID()", &FacebookAgent::getUserID),
        Query("PluginFacebook.getAccessToken()", &FacebookAgent::getAccessToken),
        Command("WebViewPlugin.Init()", &OrbekWebview::init),
        Command("WebViewPlugin.LoadURL(a)", &OrbekWebview::loadUrl, "a", nullptr),
        Command("WebViewPlugin.SetMargins(1, 2, 3, 4)", &OrbekWebview::setMargins, 1, 2, 3, 4),
        Command("WebViewPlugin.SetVisibility(true)", &OrbekWebview::show),
    });
}

TEST_F(CallsToJava, AttributionDataKeepsTheFirstValueAndSkipsWhatIsNoPair) {
    // The variable is global because Show reads it in a later piece of Lua, where a local of this
    // one would be gone.
    Run("info = Tavrin.GetDeviceUtiliy():GetAppsFlyerInfo()");
    // The two spaces after campaign enclose an empty value: an empty first value counts as a value
    // and is kept.
    EXPECT_EQ(Show("#info, info[1].attr, info[1].val, info[2].attr, info[2].val"), "2 campaign  source getDataInfo 🐟");
}

// The probe's two flags set how the Java side behaves, first null answers, then exceptions, and
// the setting holds until the next call to misbehave. In either mode a text comes back empty and
// the AppsFlyer data as an empty list.
TEST_F(CallsToJava, ANullAnswerAnExceptionOrAMissingMethodGivesTheDefault) {
    java::CallStatic(kProbe, "misbehave", true, false);
    EXPECT_EQ(DeviceCross::GetVersion(), "");
    EXPECT_THAT(AppsFlyerCross::GetAppsFlyerInfo(), testing::IsEmpty());
    // Nothing is compared here; the call only has to return.
    OrbekWebview::init();  // on a null plug-in

    java::CallStatic(kProbe, "misbehave", false, true);
    EXPECT_EQ(DeviceCross::GetVersion(), "");
    // When Java throws, the state is 3, so a failed call cannot pass for the 1 that the bridge
    // test expects.
    EXPECT_EQ(FacebookCross::getLoginState(), 3);
    EXPECT_THAT(AppsFlyerCross::GetAppsFlyerInfo(), testing::IsEmpty());

    // Both flags are cleared, so the failures below come from the lookup alone.
    java::CallStatic(kProbe, "misbehave", false, false);
    // A failed JNI lookup leaves a Java exception pending, and most JNI calls are not allowed
    // until it is cleared. Three failures in a row show that each one cleans up after itself.
    EXPECT_FALSE(java::TryCallStatic("no/such/Class", "Share"));
    EXPECT_FALSE(java::TryCallStatic(kAppActivity, "noSuchMethod"));
    // The method exists but answers a text. JNI looks up by name and signature together, so asking
    // for an int finds nothing.
    EXPECT_FALSE(java::TryCallStatic<int>(kAppActivity, "getVersion"));
}

// A thread started in C++ is unknown to the JVM and must be attached before it can call Java. It
// also has no Java frame below it whose return would free local references, so any that a call
// does not release itself would stay until the thread detaches.
TEST_F(CallsToJava, ANativeThreadIsAttachedAndHoldsNoReferenceBetweenCalls) {
    std::thread([] {
        // An array of a thousand texts makes a reference left behind for each element add up to a
        // number that cannot be missed.
        FacebookCross::SendFBInviteFriends(java::TextArray(1000, "friend"));
        EXPECT_EQ(DeviceCross::GetVersion(), "getVersion 🐟");
        // Local references belong to the thread that made them, so the count is asked for on this
        // thread, before it ends.
        EXPECT_EQ(java::TryCallStatic<int>(kProbe, "countLeaks"), 0);
    }).join();
}

}  // namespace
