#include "Tavrin/device/Environment.h"

#include <algorithm>
#include <functional>

#include <tinyxml2.h>

#include "Kelmar/DateTime.h"
#include "Kelmar/Sprintf.h"
#include "Tavrin/bridge/GlobalFuncComp.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Edition.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/SetAside.h"
#include "platform/engine/Settings.h"
#include "platform/engine/net/Downloader.h"

namespace Tavrin {
namespace {

using enum FileManager::APP_FOLDER;

constexpr char kEnvironmentFile[] = "TavrinLua/WebEnvironment.xml";
constexpr char kUnknownTag[] = "u";
constexpr char kCdnSettingPath[] = "/app/qvrt/patch/%s/Tavrin/TavrinLua/Setting.xml?%s";
constexpr char kInHouseSettingPath[] = "/Game/QVRT/%s/Tavrin/TavrinLua/Setting.xml?%s";

// Where a fresh settings file is, if anywhere: the setting that holds the scheme and the host, and the path there.
struct SettingUrl {
    const char* originSetting = nullptr;
    const char* path = nullptr;
};

constexpr SettingUrl PRODUCTION_SETTING_URL{"origin.production", kCdnSettingPath};
constexpr SettingUrl TESTING_SETTING_URL{"origin.testing", kInHouseSettingPath};
constexpr SettingUrl DEVELOP_SETTING_URL{"origin.development", kInHouseSettingPath};
constexpr SettingUrl CLOUDTESTING_SETTING_URL{"origin.cloudTesting", kCdnSettingPath};
constexpr SettingUrl PROGRAM_SETTING_URL;
constexpr SettingUrl IOS_TESTING_SETTING_URL;

struct Deployment {
    std::string_view name;
    const char* tag;
    SettingUrl url;
};

constexpr Deployment kDeployments[] = {
    {Environment::ENV_PRODUCTION, "v", PRODUCTION_SETTING_URL},
    {Environment::ENV_TESTING, "t", TESTING_SETTING_URL},
    {Environment::ENV_DEVELOP, "d", DEVELOP_SETTING_URL},
    {Environment::ENV_CLOUDTESTING, "ct", CLOUDTESTING_SETTING_URL},
    {Environment::ENV_PROGRAM, kUnknownTag, PROGRAM_SETTING_URL},
    {Environment::ENV_IOS_TESTING, "it", IOS_TESTING_SETTING_URL},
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

// The writable copy wins. One that is no settings file, as a cut can leave it, or that has no section for the
// configured environment, is set aside with a line and the packed one read in its place, so that no start goes on
// without settings; one that cannot be read just now stays where it is.
std::string ReadSettingFile(const std::string& configured) {
    const std::string path = morva::FileUtils::getInstance()->getWritablePath() + SETTING_FILE;
    morva::OwnFile copy = morva::FileUtils::getInstance()->readWithCause(path, morva::scriptReadBound());
    std::string fault;
    switch (copy.state) {
        case morva::OwnFileState::Whole:
            fault = SettingXML::FaultOf(copy.bytes, configured);
            if (fault.empty()) {
                return std::move(copy.bytes);
            }
            break;
        case morva::OwnFileState::NotAFile:
        case morva::OwnFileState::TooLarge:
            fault = copy.cause;
            break;
        case morva::OwnFileState::Failed:
            morva::log("cannot read %s: %s; it stays where it is", path.c_str(), copy.cause.c_str());
            break;
        case morva::OwnFileState::Missing:
            break;
    }
    if (!fault.empty()) {
        morva::setAside(path, fault);
    }
    return FileManager().ReadTextFile(SETTING_FILE, Resources);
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
    if (const std::string text = ReadSettingFile(m_configuredName); !text.empty()) {
        m_setting.LoadSetting(text, name);
    }
}

void Environment::DownloadSetting() {
    const std::string format = GetSettingURL();
    if (format.empty() || !FileManager().IsFileExist(SETTING_FILE, Writable)) {
        return LoadConfigured();
    }
    m_state.RequestState(STATE::Downloading);
    m_downloader = std::make_shared<morva::Downloader>(
        morva::Downloader::Options(),
        morva::Downloader::Callbacks{
            .onProgress = [](const auto&...) {},
            .onSuccess = [this](const morva::DownloadTask& task,
                                morva::Descriptor) { onDownloadSettingFileSuccess(task); },
            .onError = std::bind_front(&Environment::onDownloadSettingError, this),
        });
    m_downloader->download({
        .url = Kelmar::Sprintf(format, DeviceCross::GetVersion(), TimeStamp()),
        .storagePath =
            morva::Downloader::ownPath(morva::FileUtils::getInstance()->getWritablePath() + kMainSettingFile),
        .identifier = "Setting.xml",
    });
}

// Downloaded beside the writable copy, which it replaces only once it has been read as the start will read it: an
// answer that is no settings file, or none for this environment, is removed with a line and the copy before it stays.
void Environment::onDownloadSettingFileSuccess(const morva::DownloadTask& task) {
    morva::FileUtils* files = morva::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kMainSettingFile;
    morva::OwnFile download = files->readWithCause(task.storagePath, morva::scriptReadBound());
    std::string fault = download.state == morva::OwnFileState::Whole
                            ? SettingXML::FaultOf(download.bytes, m_configuredName)
                            : (download.cause.empty() ? std::string("it is gone") : download.cause);
    if (fault.empty() && !files->writeFile(path, download.bytes)) {
        fault = "it cannot be written";
    }
    if (!fault.empty()) {
        const std::string& url = task.url;
        morva::log("cannot take the settings file downloaded from %s: %s; %s stays as it was",
                   url.substr(0, url.find('?')).c_str(), fault.c_str(), path.c_str());
    }
    files->removeFile(task.storagePath);
    LoadConfigured();
}

void Environment::onDownloadSettingError(const morva::DownloadTask& task, const std::string& cause) {
    morva::log("cannot download %s: %s", task.identifier.c_str(), cause.c_str());
    LoadConfigured();
}

std::string Environment::GetEnvironmentTag() const {
    const Deployment* deployment = FindDeployment(GetEnvironment());
    return deployment ? deployment->tag : kUnknownTag;
}

std::string Environment::GetSettingURL() const {
    const Deployment* configured = FindDeployment(m_configuredName);
    const SettingUrl& url = configured ? configured->url : PRODUCTION_SETTING_URL;
    return url.path ? morva::Settings::text(url.originSetting) + url.path : std::string();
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
        device->RequestDeviceIDAndCB([] {
            if (GetComp<GlobalFuncComp>()) {
                GlobalFuncComp::sendEventTrace();
            }
        });
    }
    return true;
}

std::string GetSettingTag(std::string_view tag) {
    const auto environment = GetComp<Environment>();
    return environment ? environment->GetSetting()->GetTagData(tag) : std::string();
}

}  // namespace Tavrin
