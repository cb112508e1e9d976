// The device utility's life, the facts of the app, analytics events and the device's services.
#include "Tavrin/device/DeviceUtility.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/lexical_cast/try_lexical_convert.hpp>

#include "Tavrin/bridge/AppsFlyerCross.h"
#include "Tavrin/bridge/GlobalFuncComp.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/Edition.h"
#include "Tavrin/device/FileManager.h"
#include "Tavrin/lobby/LocaleMgr.h"
#include "Tavrin/net/NetComp.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReadBounds.h"
#include "platform/json/Json.h"

namespace Tavrin {

namespace {

std::mutex g_launchMutex;
std::map<std::string, std::string> g_processLaunchSettings;  // under g_launchMutex

}  // namespace

std::optional<json::Document> ReadLaunchSettings() {
    std::optional<json::Document> settings = json::Parse(morva::FileUtils::getInstance()->getStringFromFile(
        kLaunchSettingsFile, morva::contentBound("a launch settings file")));
    const std::lock_guard lock(g_launchMutex);
    if (settings && settings->IsObject()) {
        for (const auto& [key, value] : g_processLaunchSettings) {
            settings->RemoveMember(key.c_str());
            settings->AddMember(json::Value(key.c_str(), settings->GetAllocator()),
                                json::Value(value.c_str(), settings->GetAllocator()), settings->GetAllocator());
        }
    }
    return settings;
}

void SetProcessLaunchSettings(std::map<std::string, std::string> values) {
    const std::lock_guard lock(g_launchMutex);
    g_processLaunchSettings = std::move(values);
}
namespace {

constexpr int kMainClientType = 1057;
constexpr int kKoRdClientType = 3105;
constexpr std::size_t kVersionParts = 3;

}  // namespace

std::string GetEventTime() {
    return std::to_string(std::chrono::floor<std::chrono::seconds>(morva::Clock::wall()).time_since_epoch().count());
}

bool DeviceUtility::IsReadyToStart() {
    return AreStarted({CompId::Environment, CompId::ResourceManager, CompId::FileManager});
}

void DeviceUtility::OnStart() {
    m_isLoginCodeWanted = false;
    m_deviceLock = "false";
}

void DeviceUtility::SetAPPInfo() {
    const auto settings = ReadLaunchSettings();
    if (!settings) {
        return;
    }
    const std::string prefix = DeviceCross::GetAPPName() == kKoRdEdition ? "VT2_" : "VT_";
    const auto refresh = [&](const char* name, std::string& value) {
        if (const std::string fresh = json::TextOr(*settings, prefix + name, value); fresh != value) {
            value = fresh;
        }
    };
    refresh("GD", GD);
    refresh("DOST_IOS", DOST_IOS);
    refresh("DOST_ANDROID", DOST_ANDROID);
}

CustomEvent DeviceUtility::GetEventContext() const {
    CustomEvent event{
        .userUuid = USER_UUID,
        .frameworkVersion = TAVRIN_VERSION,
        .clientType = GetUserClientType(),
        .time = GetEventTime(),
        .attributionId = AppsFlyerCross::GetAppsFlyerUID(),
    };
    if (const auto net = GetComp<NetComp>()) {
        const auto user = net->GetUserClient();
        event.accountId = user ? user->GetAccountId() : 0;
        event.loginType = static_cast<int>(net->GetLoginType());
    }
    if (const auto files = GetComp<FileManager>()) {
        event.isNewPlayer = files->LoadGameData("NEW_MEMBER").empty() && files->LoadGameData("LOGIN_ACCOUNT").empty();
        event.hasLoggedInBefore = !files->LoadGameData("FirstLoginSuccess").empty();
    }
    if (const auto locales = GetComp<LocaleMgr>()) {
        event.locale = locales->GetLocale();
    }
    return event;
}

void DeviceUtility::SendCustomEvent(const std::string& code, const std::string& value, const std::string& key) const {
    CustomEvent event = GetEventContext();
    event.code = code;
    event.value = value.empty() ? "0" : value;
    event.key = key;
    event.step = GlobalFuncComp::AddEventSetp();
    DeviceCross::SendCustomEvent(event);
}

void SendGameEvent(const std::string& code, const std::string& value) {
    DeviceUtility().SendCustomEvent(code, value, DeviceUtility::GD);
}

int DeviceUtility::GetVersionCode() const {
    std::vector<std::string> parts;
    boost::split(parts, GetVersion(), boost::is_any_of("."));
    if (parts.size() != kVersionParts) {
        return 0;
    }
    std::string digits;
    for (const std::string& part : parts) {
        int number = 0;
        if (!boost::conversion::try_lexical_convert(part, number)) {
            return 0;
        }
        digits += morva::formatText("%03d", number);
    }
    int code = 0;
    return boost::conversion::try_lexical_convert(digits, code) ? code : 0;
}

int DeviceUtility::GetUserClientType(bool) const {
    return GetAPPName() == kKoRdEdition ? kKoRdClientType : kMainClientType;
}

void DeviceUtility::SetTavrinVersion(const std::string& version) const {
    if (!version.empty()) {
        TAVRIN_VERSION = version;
    }
}

bool DeviceUtility::CopyToClipboard(const std::string& text) const {
    return !text.empty() && DeviceCross::CopyToClipboard(text);
}

bool DeviceUtility::MakePhoneCall(const std::string& number) const {
    return !number.empty() && DeviceCross::MakePhoneCall(number);
}

void DeviceUtility::CustomerServiceUrl(const std::string& url) const {
    if (!url.empty()) {
        DeviceCross::CustomerServiceUrl(url);
    }
}

bool DeviceUtility::CheckAppIsInstalled(const std::string& packageName) const {
    return DeviceCross::CheckAppIsInstalled(packageName);
}

void DeviceUtility::LaunchApp(const std::string& first, const std::string& second, const std::string& third) const {
    DeviceCross::LaunchApp(first, second, third);
}

bool DeviceUtility::LaunchAppByUriWithBundleID(const std::string& uri, const std::string& bundleId) const {
    return DeviceCross::LaunchAppByUriWithBundleID(uri, bundleId);
}

}  // namespace Tavrin
