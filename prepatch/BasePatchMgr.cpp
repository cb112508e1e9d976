#include "prepatch/BasePatchMgr.h"

#include <chrono>
#include <utility>

#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/http/HttpReqElement.h"
#include "Tavrin/patch/VersionFile.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/UserDefault.h"
#include "platform/engine/net/HttpClient.h"
#include "platform/json/Json.h"
#include "prepatch/PatchView.h"

namespace Pembry {
namespace {

using Tavrin::kHttpOk;
using Tavrin::PatchStore;
using Tavrin::SendGameEvent;

namespace Event {
constexpr char kSettingsRead[] = "60001";
constexpr char kSitesRequested[] = "60011";
constexpr char kSitesFailed[] = "60012";
constexpr char kSitesSaved[] = "60013";
constexpr char kCheckVersionRequested[] = "60021";
constexpr char kCheckVersionFailed[] = "60022";
constexpr char kCheckVersionSaved[] = "60023";
constexpr char kListRequested[] = "60031";
constexpr char kListFailed[] = "60032";
constexpr char kListBuilt[] = "60033";
constexpr char kDownloadEntered[] = "60041";
constexpr char kDownloadStarted[] = "60042";
constexpr char kNothingListed[] = "60043";
}  // namespace Event

std::string ReadCdnSiteUrl() {
    const auto settings = json::Parse(morva::FileUtils::getInstance()->getStringFromFile(Tavrin::kLaunchSettingsFile));
    return settings ? json::TextOr(*settings, "CDN_SITE", "") : "";
}

void SendFailureEvent(const char* code, bool wasReceived) {
    SendGameEvent(code, wasReceived ? "2" : "1");
}

// For the lobby's scripts.
void SaveAddress(const char* file, const auto& address) {
    Tavrin::AddDataToJSONFile(PatchStore::GetSaveFolderPath(file), "url", address);
}

const std::string& InTurn(const std::vector<std::string>& sites, std::size_t turn) {
    return sites[turn % sites.size()];
}

}  // namespace

BasePatchMgr::~BasePatchMgr() {
    morva::log("BasePatchMgr destructor");
}

bool BasePatchMgr::init() {
    m_appVersion = Tavrin::DeviceCross::GetVersion();
    InitPatchView();
    return true;
}

void BasePatchMgr::InitPatchView() {
    m_view = morva::createNode<PatchView>();
    addChild(m_view);
    scheduleUpdate();
}

float BasePatchMgr::GetPercentage() const {
    return m_patchState.GetState() == PATCH_STATE::Downloading ? m_downloadMgr.GetPercentage() : 0;
}

void BasePatchMgr::update(float /*seconds*/) {
    const PATCH_STATE state = m_patchState.Tick();
    if (m_patchState.IsJustEntered()) {
        Enter(state);
    } else if (state == PATCH_STATE::Downloading && m_downloadMgr.IsFinish()) {
        m_patchState.RequestState(PATCH_STATE::Finished);
    }
    if (state == PATCH_STATE::Downloading) {
        m_view->SetLoadingPercent(m_downloadMgr.GetProgressState(), GetPercentage());
    }
}

void BasePatchMgr::Enter(PATCH_STATE state) {
    switch (state) {
        case PATCH_STATE::ReadingSettings:
            return LoadCdnSiteURL();
        case PATCH_STATE::FetchingSites:
            return GetCdnSite();
        case PATCH_STATE::FetchingCheckVersion:
            return GetCheckVersion();
        case PATCH_STATE::FetchingVersionList:
            return GetVersionJson();
        case PATCH_STATE::Downloading:
            return DownloadData();
        case PATCH_STATE::Finished:
            return Finish();
    }
}

void BasePatchMgr::LoadCdnSiteURL() {
    m_cdnSiteUrl = ReadCdnSiteUrl();
    if (m_cdnSiteUrl.empty()) {
        morva::log("cannot patch the base content: %s names no \"CDN_SITE\"", Tavrin::kLaunchSettingsFile);
        return m_patchState.RequestState(PATCH_STATE::Finished);
    }
    SendGameEvent(Event::kSettingsRead, "0");
    m_patchState.RequestState(PATCH_STATE::FetchingSites);
}

void BasePatchMgr::Fetch(const std::string& url, void (BasePatchMgr::*onReply)(const Reply&), const char* event) {
    auto request = std::make_shared<morva::HttpRequest>();
    // The time gets the request past caches.
    request->url = url + "?" + std::to_string(std::chrono::system_clock::to_time_t(morva::Clock::wall()));
    request->headers = {"Content-Type: application/json; charset=utf-8", "Cache-Control: no-cache"};
    request->onResponse = [this, alive = weak_from_this(), onReply](const morva::HttpResponse& response) {
        if (!alive.expired()) {
            (this->*onReply)(response.succeeded && response.status == kHttpOk ? Reply(response.body) : std::nullopt);
        }
    };
    morva::HttpClient::getInstance()->send(std::move(request));
    SendGameEvent(event, "0");
}

void BasePatchMgr::GetCdnSite() {
    Fetch(m_cdnSiteUrl + m_appVersion + "/cdnSite.txt", &BasePatchMgr::OnCdnSiteResponse, Event::kSitesRequested);
}

void BasePatchMgr::OnCdnSiteResponse(const Reply& reply) {
    const std::string accountId = morva::UserDefault::getInstance()->getStringForKey("accountID");
    auto sites = reply ? ParseCdnSites(*reply, accountId) : std::nullopt;
    if (!sites) {
        if (!std::exchange(m_isCdnSiteFailSent, true)) {
            SendFailureEvent(Event::kSitesFailed, reply.has_value());
        }
        return m_patchState.RequestState(PATCH_STATE::ReadingSettings);
    }
    m_sites = std::move(*sites);
    SaveAddress("cdnurl2.json", m_sites.download);
    SaveAddress("idcurl2.json", m_sites.versionList);
    SaveAddress("versionurl2.json", m_sites.checkVersion);
    SendGameEvent(Event::kSitesSaved, "0");
    m_patchState.RequestState(PATCH_STATE::FetchingCheckVersion);
}

void BasePatchMgr::GetCheckVersion() {
    Fetch(m_sites.checkVersion + "PatchManager.json", &BasePatchMgr::OnCheckVersionResponse,
          Event::kCheckVersionRequested);
}

void BasePatchMgr::OnCheckVersionResponse(const Reply& reply) {
    if (!reply || !json::Parse(*reply)) {
        SendFailureEvent(Event::kCheckVersionFailed, reply.has_value());
        return m_patchState.RequestState(PATCH_STATE::ReadingSettings);
    }
    Tavrin::SaveToFile(*reply, PatchStore::GetSaveFolderPath(kCheckVersionFile));
    SendGameEvent(Event::kCheckVersionSaved, "0");
    m_patchState.RequestState(PATCH_STATE::FetchingVersionList);
}

void BasePatchMgr::GetVersionJson() {
    Fetch(InTurn(m_sites.versionList, m_versionSiteIndex) + m_appVersion + "/BaseVersion/VersionBase.json",
          &BasePatchMgr::OnVersionResponse, Event::kListRequested);
}

void BasePatchMgr::OnVersionResponse(const Reply& reply) {
    auto entries = reply ? ParseDownloadList(*reply, Tavrin::DeviceUtility().GetAPPName()) : std::nullopt;
    if (!entries) {
        if (m_versionSiteIndex++ == 0) {
            SendFailureEvent(Event::kListFailed, reply.has_value());
        }
        return m_patchState.RequestState(PATCH_STATE::FetchingVersionList);
    }
    m_downloadList = std::move(*entries);
    SendGameEvent(Event::kListBuilt, "0");
    m_patchState.RequestState(PATCH_STATE::Downloading);
}

void BasePatchMgr::DownloadData() {
    SendGameEvent(Event::kDownloadEntered, "0");
    if (m_downloadList.empty()) {
        SendGameEvent(Event::kNothingListed, "0");
        m_downloadMgr.ClearAllPatch();
        return m_patchState.RequestState(PATCH_STATE::Finished);
    }
    SendGameEvent(Event::kDownloadStarted, "0");
    m_downloadMgr.DownloadData(InTurn(m_sites.download, m_cdnSiteIndex), m_downloadList,
                               [this](const std::string& /*message*/) { OnDownloadFailed(); });
}

void BasePatchMgr::OnDownloadFailed() {
    ++m_cdnSiteIndex;
    m_patchState.RequestState(PATCH_STATE::Downloading);
}

void BasePatchMgr::Finish() {
    if (const auto callback = std::exchange(m_finishCB, nullptr)) {
        callback();
    }
}

}  // namespace Pembry
