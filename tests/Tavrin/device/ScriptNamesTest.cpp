#include <sstream>

#include <gmock/gmock.h>

#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

// Every name that the lobby's scripts may use, by the expression that gives its object. The calls run in their order.
const std::pair<std::string, std::string> kCalls[] = {
    {"Tavrin.GetEnvironment()",
     "SetEnvironment('production') ReloadSetting() ReloadEnvironment() GetEnvironmentTag() GetSetting() IsProgram() "
     "IsDelvelop() IsTesting() IsProduction() IsIOSTesting() IsCloudTesting()"},
    {"Tavrin.GetEnvironment():GetSetting()", "GetTagData('patch') GetDefaultSetting('patch')"},
    {"Tavrin.GetFileMgr()",
     "SaveGameData('k','v') LoadGameData('k') AddSearchPath('a',true,false) IsFileExist('a',0) IsDirectory('a',1) "
     "SaveStringToImage('a.png','00') GetFileDataToString('TavrinLua/main.lua',Answered)"},
    {"Tavrin.FileManager()", "LoadGameData('k')"},
    {"Tavrin.GetDeviceUtiliy()",
     "GetVersion() GetVersionCode() IsAndroidOfficial() IsAndroid() IsiOS() GetIOSDeviceType() GetiOSIDFV() "
     "GetiOSADID() GetPackageName() GetMacAddress() GetUserClientType(true) Share() CheckAppIsInstalled('a') "
     "LaunchApp('a','b','c') LaunchAppByUri('a') LaunchAppByUriWithBundleID('a','b') GetOSVersion() GetDeviceModel() "
     "GetDeviceId() IsWindows() GetNewDeviceId() RequestMail() GetDeviceLocale() GetDeviceCountryCode() "
     "GetAppsFlyerInfo() GetIMEIFromDevice() GetAdvertisingId() GetMediaPath() GetUUIDFromAppStorage() "
     "GetUUIDFromDeviceStorage() GetDeviceLockFromDeviceStorage() SetDeviceLock(true) MakePhoneCall('1') "
     "CopyToClipboard('a') GetClipboard() CustomerServiceUrl('a') SetTavrinVersion('0') GetUserUUID() RestartApp() "
     "GetAPPName() GetDeviceOrientation() SendCustomEvent('1','','k') RequestBindID(0)"},
    {"Tavrin.GetRscMgr()",
     "LoadHttpRequest(request) LoadImageFromURL(missing,'f','a.png',true,Answered) "
     "LoadZipFromURL(missing,'f','a.zip',Answered) StopLoadingByURL('a')"},
    {"Tavrin.GetSQLiteComp()",
     "OpenDB('a') IsDBOpened('a') ExecuteNonQuery(statement) Execute(statement) CloseDB('a') CloseAllDB()"},
};

using ScriptNamesTest = test::FrameworkTest;

TEST_F(ScriptNamesTest, EveryNameIsCallableAndEveryCallbackComes) {
    StartFramework();
    Run("missing = '" + Http().Url() + "/missing'");
    Run(R"(answers = 0
           function Answered() answers = answers + 1 end
           OnRequestEmail = Answered
           request = {m_type = 0, m_url = missing, m_loadAmount = 1, m_priority = 1, m_postBody = '',
                      m_netBlockTimeout = 0, m_callback = Answered}
           statement = {m_dbName = 'a', m_cmd = 'create table if not exists t(a)', m_columnLen = 0})");
    for (const auto& [object, calls] : kCalls) {
        std::istringstream words(calls);
        for (std::string call; words >> call;) {
            Run(object + ':' + call);
            EXPECT_THAT(TakeLuaErrors(), testing::IsEmpty()) << object << ':' << call;
        }
    }
    EXPECT_TRUE(StepWhileWaiting([] { return Show("answers") == "5"; })) << Show("answers");
    DrainHttpQueue();
}

}  // namespace
}  // namespace Tavrin
