// The patch manager's checks of the app version, the platform status and a scene's patch addresses.
#include <algorithm>
#include <stdexcept>

#include <tinyxml2.h>

#include "Kelmar/Sprintf.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Environment.h"
#include "Tavrin/patch/DownloadMgr.h"
#include "Tavrin/patch/PatchMgr.h"
#include "Tavrin/src/net/WebRequest.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace Tavrin {
namespace {

constexpr char kPlatformOpen[] = "0";
constexpr char kScriptFolder[] = "TavrinLua";
constexpr char kResourceFolder[] = "TavrinResource";

// Empty, with a log line, when the pattern does not take these arguments.
std::optional<std::string> FillAddress(const std::string& pattern, const auto&... arguments) {
    try {
        return Kelmar::Sprintf(pattern, arguments...);
    } catch (const std::runtime_error& error) {
        morva::log("cannot make an address of \"%s\": %s", pattern.c_str(), error.what());
        return std::nullopt;
    }
}

// The text of the root's first element.
std::optional<std::string> ReadAnswer(const morva::HttpResponse& response) {
    tinyxml2::XMLDocument document;
    if (!response.succeeded || document.Parse(response.body.data(), response.body.size()) != tinyxml2::XML_SUCCESS) {
        return std::nullopt;
    }
    const auto* value = tinyxml2::XMLHandle(document).FirstChildElement().FirstChildElement().ToElement();
    return value && value->GetText() ? std::optional<std::string>(value->GetText()) : std::nullopt;
}

// Whether the entry must use the default address: the client's own folders do while they lack the edition ID file.
bool isCheckQVRTIdFile(const RequireData& entry, bool needsCheck) {
    if (entry.m_folder != kScriptFolder && entry.m_folder != kResourceFolder) {
        return false;
    }
    const std::string folder = needsCheck ? entry.m_folder : PatchStore::GetSaveFolderPath(kScriptFolder);
    return !morva::FileUtils::getInstance()->isFileExist(folder + SettingXML::QVRT_ID_FILE_NAME);
}

std::string getDefaultPatchUrl() {
    const std::string pattern = SettingXML().getDefaultSetting(SettingXML::TAG_PATCH_WITH_CDN);
    return pattern.empty() ? "https://" + morva::Settings::text("patch.host") + "/Game/QVRT/%s/%s/" : pattern;
}

}  // namespace

bool PatchMgr::CheckVersion(CheckCallback callback) {
    return BeginCheck(PATCH_STATE::VersionCheck, std::move(callback));
}

bool PatchMgr::CheckPlatformStatus(CheckCallback callback) {
    return BeginCheck(PATCH_STATE::PlatformCheck, std::move(callback));
}

bool PatchMgr::BeginCheck(PATCH_STATE state, CheckCallback callback) {
    if (IsBusy()) {
        return false;
    }
    BeginRun(state, kNoScene);
    m_checkResultCB = std::move(callback);
    return true;
}

void PatchMgr::DoCheckVersion() {
    const DeviceUtility device;
    const auto url = FillAddress(GetSettingTag(SettingXML::TAG_CURRENT_VERSION), GetSettingTag(SettingXML::TAG_GAME_ID),
                                 device.GetUserClientType(), IsTestPackage() ? "1" : "0");
    RequestCheck(url.value_or(""), device.GetVersion(), FailReason::OtherVersion);
}

void PatchMgr::DoCheckPlatform() {
    RequestCheck(GetSettingTag(SettingXML::TAG_PLATFORM_STATUS), kPlatformOpen, FailReason::PlatformClosed);
}

void PatchMgr::RequestCheck(const std::string& url, std::string expected, FailReason otherwise) {
    const auto onResponse = [weak = weak_from_this(), expected = std::move(expected),
                             otherwise](const morva::HttpResponse& response) {
        if (const auto self = weak.lock()) {
            const auto answer = ReadAnswer(response);
            self->EndRun(!answer ? FailReason::NoAnswer : answer == expected ? FailReason::None : otherwise);
        }
    };
    SendWebRequest({.m_url = url, .m_callback = onResponse});
}

void PatchMgr::AddSceneRequireData(int sceneId, const std::string& remotePath, const std::string& folder, bool flag) {
    auto& entries = m_requireData[sceneId];
    const auto isSame = [&](const RequireData& entry) {
        return entry.m_remotePath == remotePath && entry.m_folder == folder;
    };
    if (std::ranges::none_of(entries, isSame)) {
        entries.push_back({remotePath, folder, flag});
    }
}

void PatchMgr::StopCheckSceneData() {
    if (m_state.GetState() == PATCH_STATE::SceneCheck) {
        m_state.RequestState(PATCH_STATE::Idle);
        m_currentSceneId = kNoScene;
        m_downloadMgr->StopDownload();
        ClearCallback();
    }
}

// One entry a frame.
void PatchMgr::ProcessSceneCheck() {
    if (!m_downloadMgr->IsFinish()) {
        return;
    }
    const std::vector<RequireData>& entries = m_requireData[m_currentSceneId];
    m_isComparisonVersion = (entries.empty() || m_isComparisonVersion) && m_downloadMgr->IsComparisonVersion();
    if (m_requireIndex < entries.size()) {
        DoCheckData(entries[m_requireIndex++]);
    } else {
        EndRun(FailReason::None);
    }
}

void PatchMgr::DoCheckData(const RequireData& entry) const {
    if (const auto address = GetPatchAddress(entry)) {
        morva::log("scene %d is patched from %s", m_currentSceneId, address->c_str());
    }
}

std::optional<std::string> PatchMgr::GetPatchAddress(const RequireData& entry) const {
    const DeviceUtility device;
    const int versionCode = device.GetVersionCode();
    const auto installed = m_installedVersions.find(m_currentSceneId);
    const bool needsCheck =
        installed == m_installedVersions.end() || (versionCode != 0 && versionCode != installed->second);

    std::string pattern = GetSettingTag(SettingXML::TAG_PATCH_WITH_CDN);
    if (pattern.empty() || isCheckQVRTIdFile(entry, needsCheck)) {
        pattern = getDefaultPatchUrl();
    }
    auto address = m_testModePathUrl.empty() ? FillAddress(pattern, device.GetVersion(), entry.m_remotePath)
                                             : FillAddress(m_testModePathUrl, entry.m_remotePath);
    if (address) {
        *address += (address->ends_with('/') ? "" : "/") + entry.m_folder;
    }
    return address;
}

}  // namespace Tavrin
