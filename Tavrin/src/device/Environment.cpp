#include "Tavrin/device/Environment.h"

#include <algorithm>

#include <tinyxml2.h>

#include "Kelmar/DateTime.h"
#include "Kelmar/Sprintf.h"
#include "Tavrin/bridge/GlobalFuncComp.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Edition.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/Settings.h"
#include "platform/engine/net/HttpClient.h"

namespace Tavrin {
namespace {

using enum FileManager::APP_FOLDER;

constexpr char kEnvironmentFile[] = "TavrinLua/WebEnvironment.xml";
constexpr char kUnknownTag[] = "u";
constexpr char kCdnSettingPath[] = "/app/qvrt/patch/%s/Tavrin/TavrinLua/Setting.xml?%s";
constexpr char kInHouseSettingPath[] = "/Game/QVRT/%s/Tavrin/TavrinLua/Setting.xml?%s";

struct Deployment {
    std::string_view name;
    const char* tag;
    // Where a fresh settings file is, if anywhere: the setting that holds the scheme and the host, and the path there.
    const char* originSetting = nullptr;
    const char* path = nullptr;
};

constexpr Deployment kProduction{Environment::ENV_PRODUCTION, "v", "origin.production", kCdnSettingPath};
constexpr Deployment kDeployments[] = {
    kProduction,
    {Environment::ENV_TESTING, "t", "origin.testing", kInHouseSettingPath},
    {Environment::ENV_DEVELOP, "d", "origin.development", kInHouseSettingPath},
    {Environment::ENV_CLOUDTESTING, "ct", "origin.cloudTesting", kCdnSettingPath},
    {Environment::ENV_PROGRAM, kUnknownTag},
    {Environment::ENV_IOS_TESTING, "it"},
};

const Deployment* FindDeployment(std::string_view name) {
    const Deployment* found = std::ranges::find(kDeployments, name, &Deployment::name);
    return found == std::end(kDeployments) ? nullptr : found;
}

std::string ReadConfiguredName() {
    const std::string text = FileManager().ReadTextFile(kEnvironmentFile, Resources);
    tinyxml2::XMLDocument document;
    document.Parse(text.data(), text.size());
    const auto* element = tinyxml2::XMLHandle(document).FirstChildElement().FirstChildElement().ToElement();
    return element && element->GetText() ? element->GetText() : Environment::ENV_PRODUCTION;
}

// The local time to the minute, as in 202401311345. It keeps caches from answering.
std::string TimeStamp() {
    constexpr std::size_t kDigits = 12;
    std::string stamp = Kelmar::DateTime::Now().ToString();
    std::erase_if(stamp, [](char character) { return character < '0' || character > '9'; });
    return stamp.substr(0, kDigits);
}

}  // namespace

Environment::Environment() {
    SetSettingRes();
}

void Environment::SetSettingRes() {
    const std::string edition = DeviceUtility().GetAPPName();
    if (edition == kKoRdEdition) {
        SETTING_FILE = "TavrinLua/Setting_KoRd.xml";
    } else if (edition == kVeltPhEdition) {
        SETTING_FILE = "TavrinLua/Setting_PH.xml";
    } else {
        SETTING_FILE = kMainSettingFile;
    }
}

void Environment::ReloadEnvironment() {
    m_configuredName = ReadConfiguredName();
    LoadConfigured();
}

void Environment::LoadConfigured() {
    SetEnvironment(m_configuredName);
    m_state.RequestState(STATE::Loaded);
}

void Environment::SetEnvironment(const std::string& name) {
    const FileManager files;
    const std::string text =
        files.ReadTextFile(SETTING_FILE, files.IsFileExist(SETTING_FILE, Writable) ? Writable : Resources);
    if (!text.empty()) {
        m_setting.LoadSetting(text, name);
    }
}

void Environment::DownloadSetting() {
    const std::string format = GetSettingURL();
    if (format.empty() || !FileManager().IsFileExist(SETTING_FILE, Writable)) {
        return LoadConfigured();
    }
    m_state.RequestState(STATE::Downloading);
    const auto request = std::make_shared<morva::HttpRequest>();
    request->url = Kelmar::Sprintf(format, DeviceCross::GetVersion(), TimeStamp());
    request->tag = "Setting.xml";
    request->onResponse = [](const morva::HttpResponse& response) {
        if (response.succeeded) {
            FileManager().SaveFile(kMainSettingFile, response.body);
        }
        if (const auto environment = GetComp<Environment>()) {
            environment->LoadConfigured();
        }
    };
    morva::HttpClient::getInstance()->send(request);
}

std::string Environment::GetEnvironmentTag() const {
    const Deployment* deployment = FindDeployment(GetEnvironment());
    return deployment ? deployment->tag : kUnknownTag;
}

std::string Environment::GetSettingURL() const {
    const Deployment* configured = FindDeployment(m_configuredName);
    const Deployment& deployment = configured ? *configured : kProduction;
    return deployment.path ? morva::Settings::text(deployment.originSetting) + deployment.path : std::string();
}

bool Environment::IsReadyToStart() {
    const STATE state = m_state.Tick();
    if (state == STATE::WaitingForComponents && AreStarted({CompId::ResourceManager, CompId::FileManager})) {
        m_state.RequestState(STATE::WaitingForLoad);
    }
    if (state != STATE::Loaded) {
        return false;
    }
    if (const auto device = GetComp<DeviceUtility>()) {
        device->RequestDeviceIDAndCB(&GlobalFuncComp::sendEventTrace);
    }
    return true;
}

std::string GetSettingTag(std::string_view tag) {
    const auto environment = GetComp<Environment>();
    return environment ? environment->GetSetting()->GetTagData(tag) : std::string();
}

}  // namespace Tavrin
