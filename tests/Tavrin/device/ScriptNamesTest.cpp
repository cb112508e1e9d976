/*
 * Tests the names and arguments that Lua scripts use against the bound C++ objects. The two tables
 * pair an expression that yields an object with a list of calls, and each test splits the list at
 * white space and runs the calls one at a time. A call in the tables must therefore contain no
 * space. The globals that the calls mention are defined by the test before its loop starts.
 */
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

// Every bound function that reads a table argument, by the object and a call that hands it `trap`, all of whose reads
// raise. The query's request reads fine until sqlite hands it a row.
const std::pair<std::string, std::string> kTableReaders[] = {
    {"Tavrin.GetPatchMgr()",
     "SetTestMode(trap) CheckVersion(trap) CheckPlatformStatus(trap) SetDownloadCB(trap) DownloadSceneData(7,trap) "
     "AddSceneRequireDataList({trap})"},
    {"Tavrin.GetRscMgr()", "LoadHttpRequest(trap)"},
    {"Tavrin.GetSQLiteComp()", "ExecuteNonQuery(trap) Execute(trap) Execute(query)"},
    {"Tavrin.GetNetComp()", "RegisterCallback(trap) FBFriendsCallback(trap) PostToFBWallWithCb(trap)"},
    {"Tavrin.GetLocaleMgr()", "GetLocaleStringFromLua('k',trap) GetLocaleStringFromLuaByKey('k','g',trap)"},
};

using ScriptNamesTest = test::FrameworkTest;

TEST_F(ScriptNamesTest, AnErrorInReadingATableArgumentReachesTheCallingScript) {
    StartFramework();
    // Level 0 keeps the script position out of the message, so it begins with "cannot read". A
    // metatable's __index is asked only for absent keys, so the request fields of query read
    // normally and the error comes when the row of "select 1" needs a handler. The database must
    // be open for that row to exist.
    Run(R"(function Raise(_, key) error('cannot read ' .. tostring(key), 0) end
           trap = setmetatable({}, {__index = Raise})
           query = setmetatable({m_dbName = 'a', m_cmd = 'select 1', m_columnLen = 1}, {__index = Raise})
           Tavrin.GetSQLiteComp():OpenDB('a'))");
    for (const auto& [object, calls] : kTableReaders) {
        std::istringstream words(calls);
        for (std::string call; words >> call;) {
            // pcall returns false and the message, so the text also shows that the error kept its
            // wording on its way through C++.
            EXPECT_THAT(Show("pcall(function() return " + object + ':' + call + " end)"),
                        testing::StartsWith("false cannot read "))
                << object << ':' << call;
            // The script has caught the error, so it must not be reported a second time as an
            // uncaught one.
            EXPECT_THAT(TakeLuaErrors(), testing::IsEmpty()) << object << ':' << call;
        }
    }
}

TEST_F(ScriptNamesTest, EveryNameIsCallableAndEveryCallbackComes) {
    StartFramework();
    // This has to run before the next script, whose request table copies the value of missing when
    // it is built.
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
            // The calls share one Lua state and build on each other: the database opened by
            // OpenDB('a') serves the statements after it.
            Run(object + ':' + call);
            EXPECT_THAT(TakeLuaErrors(), testing::IsEmpty()) << object << ':' << call;
        }
    }
    // Five calls lead to Answered: the file read, the mail request through OnRequestEmail, the
    // HTTP request, the image and the zip. The address leads nowhere useful, so failed loads must
    // call back too.
    EXPECT_TRUE(StepWhileWaiting([] { return Show("answers") == "5"; })) << Show("answers");
    DrainHttpQueue();
}

}  // namespace
}  // namespace Tavrin
