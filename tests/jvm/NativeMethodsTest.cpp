// Every native method that the library exports, called through its Java declaration.
#include <thread>

#include "Tavrin/bridge/AppLink.h"
#include "Tavrin/bridge/FacebookCross.h"
#include "Tavrin/bridge/PictureCross.h"
#include "Tavrin/bridge/WebComp.h"
#include "Tavrin/core/Baal.h"
#include "Tavrin/core/CompMgr.h"
#include "Tavrin/device/FileManager.h"
#include "Tavrin/money/DepositComp.h"
#include "Tavrin/patch/PatchMgr.h"
#include "platform/engine/Application.h"
#include "platform/engine/graphics/TextureCache.h"
#include "platform/java/Java.h"
#include "platform/lua/Binding.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/FacebookAgent.h"
#include "sdk/OrbekClientWeb.h"
#include "sdk/OrbekWebview.h"
#include "tests/jvm/JvmTest.h"
#include "tests/support/Journal.h"

namespace {

using namespace orbeksdk31;
using namespace Tavrin;
using java::TextArray;
using test::kAwkwardText;
using testing::ElementsAre;
using testing::IsEmpty;

// Class names stand in the slashed form that JNI uses. kApp comes first because strings at
// namespace scope are initialised in the order of their definition within a file, and the names
// below are built from it.
const std::string kApp = "org/morva2dx/cpp/";
const std::string kActivity = kApp + "AppActivity";
const std::string kFacebook = kApp + "FacebookAdapter";
const std::string kPictures = kApp + "UserPictureChanger";
const std::string kConfig = kApp + "ConfigAdapter";
const std::string kPurchases = kApp + "PurchaseAdapter";
const std::string kWebGames = kApp + "WebGameActivity";
constexpr char kSdkWebView[] = "com/halvo/Webview/WebViewPlugin";
constexpr char kSdkWebClient[] = "com/halvo/Webview/MorvaWebViewClient";
constexpr char kSdkFacebook[] = "com/halvo/ThirdPartyPlugin/PluginFacebook";

class NativeMethods : public test::JvmTest {
protected:
    // This runs before the base destructor, so whatever these calls do in Java still falls under
    // its checks for leaks, pending exceptions and VM complaints. The callbacks are replaced with
    // empty ones because they live in static state and would otherwise reach into the next test.
    ~NativeMethods() override {
        FacebookCross::startLogin({}, {}, {});
        FacebookCross::OnFBPostResult = {};
        AppLink::destroyInstance();
    }

    // It is static so that lambdas on other threads can call it without capturing the fixture. The
    // method's name is printed on failure, as one test makes many such calls.
    template <typename... Arguments>
    static void Native(const std::string& className, const char* method, const Arguments&... arguments) {
        EXPECT_TRUE(java::TryCallStatic(className, method, arguments...)) << method;
    }

    // A callback that writes the word and its arguments into the journal.
    auto Note(const char* word) {
        // The callback holds its own share of the journal, so a call that comes after the test
        // still writes to a live object. The word is kept as a bare pointer, so pass a literal.
        // Being generic, the lambda fits callbacks of differing signatures; a call with true and
        // "a.png" on the word "clip" gives the line "clip|1|a.png".
        return [journal = m_journal, word](const auto&... values) { journal->Add(word, values...); };
    }

    // Taking the lines also removes them, so each comparison sees just what was heard since the
    // one before.
    test::Journal::Lines Heard() { return m_journal->Take(0); }

    // Shared, because the library keeps some callbacks beyond the test.
    const std::shared_ptr<test::Journal> m_journal = std::make_shared<test::Journal>();
};

TEST_F(NativeMethods, AllAreExportedAndBearNullsWithOrWithoutTheFramework) {
    // The probe calls the native methods of a class with empty arguments and returns how many it
    // called. A native method added to or removed from a Java class has to be counted here too.
    // ConfigAdapter's 12, for example, are the eight addresses in the table of the configuration
    // test plus GetSystemEnvironment, GetAccountId, GetNickname and GetBoolByKey.
    const std::pair<std::string, int> classes[] = {
        {kActivity, 9},
        {kFacebook, 4},
        {kPictures, 4},
        {kConfig, 12},
        {kPurchases, 4},
        {kWebGames, 2},
        {kDeviceInfoJavaClass, 1},
        {kSdkWebView, 1},
        {kSdkWebClient, 3},
        {kSdkFacebook, 1},
    };
    // Kept to be put back at the end, so that nothing the empty calls do to the window size
    // carries over to later tests.
    const morva::Size window = morva::Application::getWindowSize();
    // Two of the native methods end in these Lua functions, so empty ones are defined for them to
    // find.
    Run("function OnRequestEmail() end function OnWindowChange() end");
    for (const bool isRunning : {true, false}) {
        for (const auto& [className, count] : classes) {
            EXPECT_EQ(java::TryCallStatic<int>(kProbe, "callNativesWithNothing", className), count)
                << className << isRunning;
        }
        // Frames are stepped before the framework stops, so that work posted by the first round
        // runs while it is still up. The second round steps and stops a framework that has already
        // stopped, which must be harmless as well.
        StepFrames();
        StopFramework();
    }
    morva::Application::setWindowSize(window);
}

TEST_F(NativeMethods, ReportsRunAtOnceOnTheMainThreadAndArePostedFromAnyOther) {
    const auto view = Comp<WebComp>().getWebView(DEFAULT_WEB_KEY);
    view->setOnSchemeCallback(Note("scheme"));
    view->setWebGameCloseCallback(Note("closed"));
    AppLink::getInstance()->registerAppLinkObserver(Note("link"));
    Comp<PatchMgr>().PrepareDownloadNewApp(Note("update"), Note("update cancelled"));
    // The std::function gives each generic callback one fixed signature, which a Lua binding needs
    // to convert the arguments. onWindowInteractive ends in the first function and OnRequestMail
    // in the second.
    lua::Table()
        .Function("OnWindowChange", std::function<void()>(Note("window")))
        .Function("OnRequestEmail", std::function<void(std::string)>(Note("mail")));

    FacebookCross::startLogin(Note("login"), {}, Note("invited"));
    FacebookCross::PostToFBWall("", "", "", "", "", Note("posted"));

    // This works in two stages. The outer call registers the picture callbacks anew, since each
    // serves once, and does so on the main thread in both rounds. The lambda that it returns makes
    // the native calls on whichever thread runs it, and takes along just the view's tag, by value.
    const auto report = [&] {
        PictureCross::PickAndClipImage(1, 1, Note("clip"));
        PictureCross::PickImageFromGallery(Note("pick"));
        return [tag = view->getViewTag()] {
            // The text has 11 bytes with a zero byte among them, so it arrives whole only if its
            // length is carried along and no step stops at the zero.
            Native(kActivity, "setAppLinkUrl", kAwkwardText);
            Native(kFacebook, "OnFBLoginResult", true, "", kAwkwardText);
            Native(kFacebook, "OnFBInviteFriendSuccess", 3);
            Native(kFacebook, "OnFBPostResult", true);
            Native(kActivity, "onWindowInteractive");
            Native(kActivity, "DownloadApkProgress", 40);
            Native(kActivity, "ApkInstallCancel");
            Native(kPictures, "picSavedCallBack", "a.png");
            Native(kPictures, "onImagePick", "b.png", 3, 4);
            Native(kWebGames, "NotifySchemeCallback", tag, "game://ready");
            Native(kWebGames, "NotifyClientWebClose", tag, 5);
            Native(kActivity, "OnRequestMail", "ann@example.com");
        };
    };
    // One line for each of the first ten calls, in the order of the calls.
    test::Journal::Lines news{"link|" + kAwkwardText,
                              "login|1||" + kAwkwardText,
                              "invited|3",
                              "posted|1",
                              "window",
                              "update|40",
                              "update cancelled",
                              "clip|1|a.png",
                              "pick|1|b.png|3|4",
                              "scheme|game://ready"};
    // The last two calls wait for a frame even when they come from the main thread.
    const test::Journal::Lines alwaysPosted{"closed|5", "mail|ann@example.com"};

    report()();
    EXPECT_EQ(Heard(), news);
    StepFrames();
    EXPECT_EQ(Heard(), alwaysPosted);

    // report() is evaluated here, before the thread starts; only its result runs over there. The
    // join ensures that all the calls have been made, so an empty journal means that they were
    // posted rather than late.
    std::thread(report()).join();
    EXPECT_THAT(Heard(), IsEmpty());
    StepFrames();
    // From another thread all twelve are posted and run in the order of the calls, in which these
    // two came last.
    news.insert(news.end(), alwaysPosted.begin(), alwaysPosted.end());
    EXPECT_EQ(Heard(), news);
}

TEST_F(NativeMethods, TheActivityReportsTheDevice) {
    Native(kActivity, "setOpenByOneLink", true);
    EXPECT_EQ(Show("Tavrin.AppLink.isOpenByOneLink()"), "true");
    Run("Tavrin.AppLink.resetOpenByOneLinkFlag()");
    EXPECT_EQ(Show("Tavrin.AppLink.isOpenByOneLink()"), "false");

    // The result of addImage is dropped, so the test itself keeps no hold on the texture and the
    // low memory call may evict it.
    morva::TextureCache::getInstance().addImage(morva::Image(1, 1), "unused");
    Native(kActivity, "OnLowMemery");
    EXPECT_EQ(morva::TextureCache::getInstance().getTextureForKey("unused"), nullptr);

    // The two identifiers are picked out of the JSON and handed back to Java, which is why the
    // check looks at the Java calls.
    Native(kActivity, "onUUIDResponse", 0,
           R"({"status":"success","data":{"appStorageInstallationID":"a","deviceID":"b"}})", 200);
    EXPECT_THAT(TakeJavaCalls(), testing::HasSubstr("SaveUUIDAppStorage(a, b)"));
}

TEST_F(NativeMethods, FacebookCallbacksStayAndPictureCallbacksServeOnce) {
    // The library must bring both lists to one length before it calls back. The names decide: a
    // missing picture becomes an empty text, as in "friend|🐟|", and a surplus one such as
    // "spare.png" is dropped.
    const auto noteFriends = [note = Note("friend")](const TextArray& names, const TextArray& pictures) {
        ASSERT_EQ(names.size(), pictures.size());
        for (std::size_t index = 0; index < names.size(); ++index) {
            note(names[index], pictures[index]);
        }
    };
    FacebookCross::startLogin(Note("login"), noteFriends, Note("invited"));
    FacebookCross::PostToFBWall("", "", "", "", "", Note("posted"));
    Native(kFacebook, "OnFBLoginResult", false, "7", java::Object{"java/lang/String"});
    Native(kFacebook, "OnFBGetFriendsResult", TextArray{"ann", "🐟"}, TextArray{"a.png"});
    Native(kFacebook, "OnFBGetFriendsResult", TextArray{"bob"}, TextArray{"b.png", "spare.png"});
    Native(kFacebook, "OnFBInviteFriendSuccess", 2);
    Native(kFacebook, "OnFBPostResult", true);
    Native(kFacebook, "OnFBPostResult", false);
    EXPECT_THAT(Heard(), ElementsAre("login|0|7|", "friend|ann|a.png", "friend|🐟|", "friend|bob|b.png", "invited|2",
                                     "posted|1", "posted|0"));

    // With no names there is nothing to report, even though a picture is given, so the callback
    // must not run.
    FacebookCross::OnFBGetFriendsResult = [](const TextArray&, const TextArray&) { ADD_FAILURE() << "no friends"; };
    Native(kFacebook, "OnFBGetFriendsResult", TextArray{}, TextArray{"a.png"});

    PictureCross::PickAndClipImage(1, 1, Note("clip"));
    PictureCross::PickImageFromGallery(Note("pick"));
    // A cancellation is reported as a failure with empty values and uses up the callback, so the
    // late results that follow find nobody to tell.
    Native(kPictures, "cancelCapturePic");
    Native(kPictures, "onCancelPickImage");
    Native(kPictures, "picSavedCallBack", "late.png");
    Native(kPictures, "onImagePick", "late.png", 1, 1);
    EXPECT_THAT(Heard(), ElementsAre("clip|0|", "pick|0||0|0"));
}

TEST_F(NativeMethods, TheConfigurationIsReadOnAnyThread) {
    const std::pair<const char*, std::string> settings[] = {
        {"GetFacebookRegisterUrl", "facebookRegisterUrl"},
        {"GetFacebookRegisterCountUrl", "facebookRegisterCountUrl"},
        {"GetFacebookApplicationId", "FBID"},
        {"GetFacebookAuthUrl", "facebookAuthCheck"},
        {"GetPayDataUrl", "payDataUrl"},
        {"GetPurchaseTraceUrl", "LogPurchaseMoneyTrace"},
        {"GetAPNUrl", "androidAPNS"},
        {"GetDownloadAppUrl", "appAndroidOfficial"},
    };
    // Each value contains its own tag, so a method that reads the wrong setting fails. The fish
    // needs four bytes in UTF-8, which JNI's modified form encodes differently.
    for (const auto& [method, tag] : settings) {
        SetSetting(tag, tag + " 🐟");
    }
    Comp<FileManager>().SaveGameData("music 🐟", "true");

    // The settings are captured by reference, which holds because the thread is joined within the
    // same statement.
    std::thread([&settings] {
        for (const auto& [method, tag] : settings) {
            EXPECT_EQ(java::TryCallStatic<std::string>(kConfig, method), tag + " 🐟");
        }
        EXPECT_EQ(java::TryCallStatic<int>(kConfig, "GetSystemEnvironment"), 5);
        EXPECT_EQ(java::TryCallStatic<std::string>(kConfig, "GetAccountId"), "0");
        EXPECT_EQ(java::TryCallStatic<std::string>(kConfig, "GetNickname"), "");
        EXPECT_EQ(java::TryCallStatic<bool>(kConfig, "GetBoolByKey", "music 🐟"), true);
        EXPECT_EQ(java::TryCallStatic<bool>(kConfig, "GetBoolByKey", "never stored"), false);
    }).join();
}

TEST_F(NativeMethods, APurchaseIsAlwaysPosted) {
    Baal::GetInstance()->GetCompMgr()->AddComp(CompId::DepositComp);
    Comp<DepositComp>().SetCallback({.onTransactionInfo = Note("receipt")});
    // The call comes from the main thread and still waits for a frame. Of the two texts, the
    // second is the one that reaches the callback.
    Native(kPurchases, "PurchaseResponse", true, "first", "second");
    EXPECT_THAT(Heard(), IsEmpty());
    StepFrames();
    EXPECT_THAT(Heard(), ElementsAre("receipt|GooglePlay|second"));
}

TEST_F(NativeMethods, TheSdkHearsOnTheCallingThread) {
    const auto client = std::make_shared<OrbekClientWeb>(Http().Url(), "", "test", 30, 30, false);
    client->registerNetworkStateCallback(Note("network"));
    // Drops the Java calls made while the client was set up, as the next comparison is with the
    // whole text.
    std::ignore = TakeJavaCalls();
    DeviceInfoUtil::registerNetworkListener(*client, true);
    EXPECT_EQ(TakeJavaCalls(), "DeviceInfoUtil.registerNetworkListener(true)");

    FacebookAgent facebook(client);
    // The callback's text is left out of the journal, so the line is just "facebook".
    facebook.login([note = Note("facebook")](const std::string&) { note(); });
    OrbekWebview::loadUrl("", Note("message"));
    OrbekWebview::registerLoadStartCallBack(Note("start"));
    OrbekWebview::registerLoadFinishCallBack(Note("finish"));
    OrbekWebview::registerLoadFailCallBack(Note("fail"));
    std::ignore = Heard();

    // No frame is stepped after the join, so the lines can be there only if the callbacks ran
    // within the native calls, on this thread. JsCallback decodes its Base64 argument first:
    // "aGk=" is heard as "hi".
    std::thread([] {
        Native(kDeviceInfoJavaClass, "networkStateListener", true);
        Native(kSdkFacebook, "isLoginSuccessful", false);
        Native(kSdkWebView, "JsCallback", "aGk=");
        Native(kSdkWebClient, "onLoadStart", "a");
        Native(kSdkWebClient, "onLoadFinish", "b");
        Native(kSdkWebClient, "onLoadFail", "c");
    }).join();
    EXPECT_THAT(Heard(), ElementsAre("network|1", "facebook", "message|hi", "start|a", "finish|b", "fail|c"));
}

}  // namespace
