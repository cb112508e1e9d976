#include <gmock/gmock.h>

#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/graphics/TextureCache.h"
#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

using morva::Application;
using testing::_;
using testing::ElementsAre;

class DeviceUtilityTest : public test::FrameworkTest {
protected:
    std::vector<java::Value> LastEvent() { return Java().CallsTo("SEND_CUSTOM_EVENT").back().arguments; }
};

java::Value Text(const std::string& text) {
    return text;
}

TEST_F(DeviceUtilityTest, TheEditionChoosesItsIdentifiers) {
    WriteResource(kLaunchSettingsFile, R"({"VT_GD":"1019","VT_DOST_IOS":"21019","VT2_GD":"7","VT2_DOST_IOS":8})");
    AnswerText("GetAPPName", "KoRd");
    EXPECT_EQ(DeviceUtility().GetUserClientType(), 3105);
    EXPECT_EQ(DeviceUtility::GD + ' ' + DeviceUtility::DOST_IOS, "7 21019");
    AnswerText("GetAPPName", "kord");
    EXPECT_EQ(DeviceUtility().GetUserClientType(), 1057);
    EXPECT_EQ(DeviceUtility::GD, "1019");
}

TEST_F(DeviceUtilityTest, VersionCodes) {
    const std::pair<const char*, int> cases[] = {
        {"1.2.3", 1002003}, {"3.0.12", 3000012}, {"1.2.3456", 10023456}, {"3.0", 0},    {"3.0.1.2", 0},
        {"3..0", 0},        {"1.2.3b", 0},       {"2148.0.0", 0},        {"1.-2.3", 0}, {"", 0},
    };
    for (const auto& [version, code] : cases) {
        AnswerText("getVersion", version);
        EXPECT_EQ(DeviceUtility().GetVersionCode(), code) << version;
    }
}

TEST_F(DeviceUtilityTest, AnEventCarriesItsContext) {
    morva::Clock::setWall(morva::Clock::WallTime(std::chrono::seconds(1700000000)));
    DeviceUtility().SetTavrinVersion("4.2");
    DeviceUtility().SetTavrinVersion("");
    FileManager().SaveGameData("NEW_MEMBER", "false");
    FileManager().SaveGameData("FirstLoginSuccess", "1");
    SendGameEvent("1");
    EXPECT_THAT(LastEvent(), ElementsAre(Text("1"), Text("0"), Text("1019"), Text(DeviceUtility().GetUserUUID()),
                                         Text("4.2"), Text(""), Text("1700000000"), _, _, java::Value(1057),
                                         java::Value(0), java::Value(0), java::Value(1), java::Value(0)));
    StartFramework();
    SendGameEvent("1");
    EXPECT_EQ(LastEvent().at(12), java::Value(0));
    EXPECT_EQ(LastEvent().at(13), java::Value(1));
}

TEST_F(DeviceUtilityTest, ScriptsReachTheJavaSide) {
    const std::pair<std::string, std::string> cases[] = {
        {"GetVersion()", "getVersion"},
        {"GetVersionCode()", "getVersion"},
        {"GetPackageName()", "getPackageString"},
        {"GetMacAddress()", "getMacAddress"},
        {"GetOSVersion()", "getOSVersion"},
        {"GetDeviceModel()", "getDeviceModel"},
        {"GetDeviceLocale()", "GetDeviceLocale"},
        {"GetDeviceCountryCode()", "GetDeviceCountryCode"},
        {"GetIMEIFromDevice()", "GetIMEIromDevice"},
        {"GetAdvertisingId()", "GetAdvertisingId"},
        {"GetMediaPath()", "getMediaPath"},
        {"GetUserClientType(true)", "GetAPPName"},
        {"Share()", "Share"},
        {"RestartApp()", "RESTART_APP"},
        {"CheckAppIsInstalled('a')", "CheckAppIsInstalled"},
        {"LaunchApp('a', 'b', 'c')", "LaunchApp"},
        {"LaunchAppByUri('a')", "LaunchAppByUri"},
        {"LaunchAppByUriWithBundleID('a', 'b')", "LaunchAppByUriWithBundleID"},
        {"MakePhoneCall('1')", "CALL_PHONENUM"},
        {"CopyToClipboard('copied')", "COPY_TO_CLIPBOARD"},
        {"CustomerServiceUrl('a')", "CUSTOMER_SERVICE_URL"},
        {"SendCustomEvent('1', '', 'k')", "SEND_CUSTOM_EVENT"},
    };
    StartFramework();
    Run("device = Tavrin.GetDeviceUtiliy()");
    for (const auto& [call, method] : cases) {
        Java().ClearCalls();
        Run("device:" + call);
        const auto calls = Java().CallsTo(method);
        ASSERT_EQ(calls.size(), 1U) << call;
        EXPECT_TRUE(Java().Invoke(calls[0].method, nullptr, calls[0].arguments)) << "no such signature: " << call;
    }
    Java().ClearCalls();
    EXPECT_EQ(Show("device:CopyToClipboard(''), device:MakePhoneCall(''), device:CustomerServiceUrl('')"),
              "false false");
    EXPECT_EQ(Show("device:IsAndroid(), device:IsiOS(), device:GetIOSDeviceType()"), "true false DevUnknow");
    EXPECT_TRUE(Java().Calls().empty());
    EXPECT_EQ(Show("device:GetClipboard()"), "copied");
}

TEST_F(DeviceUtilityTest, TheDeviceRecordFallsBackOnTheJavaSidesUuid) {
    EXPECT_EQ(DeviceCross::UUID::GetUUIDFromDeviceStorage(), "");
    AnswerText("GetDeviceUUID", "known");
    EXPECT_EQ(DeviceCross::UUID::GetUUIDFromDeviceStorage(), "known");
    DeviceCross::UUID::SaveUUIDDeviceStorage("A", "B");
    EXPECT_EQ(DeviceCross::UUID::GetUUIDFromDeviceStorage(),
              "{\"deviceLock\":\"B\",\"deviceStorageInstallationID\":\"A\"}\n");
}

TEST_F(DeviceUtilityTest, TheActivitysNewsReachesScriptsAndCaches) {
    DeviceCross::onWindowInteractive();  // too early to be heard
    StartFramework();
    Run("Tavrin.GetDeviceUtiliy():RequestMail()");
    StepFrames();
    EXPECT_THAT(TakeLuaErrors(), testing::SizeIs(1));

    Run(R"(function OnRequestEmail(text) mail = text end function OnWindowChange() changed = true end
           Tavrin.GetDeviceUtiliy():RequestMail())");
    DeviceCross::onWindowInteractive();
    EXPECT_EQ(Show("changed, mail"), "true nil");
    StepFrames();
    EXPECT_EQ(Show("mail"), "player@example.com");

    morva::TextureCache::getInstance().addImage(morva::Image(1, 1), "unused");
    DeviceCross::OnLowMemery();
    EXPECT_EQ(morva::TextureCache::getInstance().getTextureForKey("unused"), nullptr);
}

TEST_F(DeviceUtilityTest, TheScreenFollowsTheScenesLayoutFromTheSecondRequestOn) {
    DeviceUtility device;
    Application::setOrientation(Application::kLandscape);
    device.setTurnRotation(1);  // the scripts name no layouts yet
    Run("function getGameLayoutType(scene) return ({0, 1, 5})[scene] end");
    const std::pair<int, int> steps[] = {
        {1, Application::kLandscape}, {1, Application::kLandscape}, {2, Application::kLandscape},
        {3, Application::kPortrait},  {4, Application::kPortrait},  {2, Application::kLandscape},
    };
    for (const auto& [scene, orientation] : steps) {
        device.setTurnRotation(scene);
        EXPECT_EQ(device.GetDeviceOrientation(), orientation) << scene;
    }
}

}  // namespace
}  // namespace Tavrin
