#include "prepatch/BasePatchMgr.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/http/HttpReqElement.h"
#include "Tavrin/patch/VersionFile.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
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

constexpr std::chrono::milliseconds kFirstRetryWait = std::chrono::seconds(1);
constexpr std::chrono::milliseconds kLongestRetryWait = std::chrono::seconds(30);
// Past it, the wait has long reached its longest, and the doubling would overflow.
constexpr int kLastDoubling = 16;

std::string ReadCdnSiteUrl() {
    const auto settings = Tavrin::ReadLaunchSettings();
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

// Without the query, which only gets past caches.
std::string CauseOf(const morva::HttpResponse& response) {
    const std::string& url = response.request->url;
    const std::string what = "cannot fetch " + url.substr(0, url.find('?')) + ": ";
    if (!response.error.empty()) {
        return what + response.error;
    }
    return what + "the status is " + std::to_string(response.status);
}

}  // namespace

std::chrono::milliseconds RetryWait(int failures) {
    const int doublings = std::clamp(failures - 1, 0, kLastDoubling);
    return std::min(kFirstRetryWait * (1 << doublings), kLongestRetryWait);
}

BasePatchMgr::~BasePatchMgr() = default;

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
    if (m_retryAt && morva::Clock::steady() >= *m_retryAt) {
        m_retryAt.reset();
        m_patchState.RequestState(m_retryState);
        if (m_retryState != PATCH_STATE::Downloading) {
            m_view->ShowStart();
        }
    }
    const PATCH_STATE state = m_patchState.Tick();
    if (m_patchState.IsJustEntered()) {
        Enter(state);
    } else if (state == PATCH_STATE::Downloading && m_downloadMgr.IsFinish()) {
        m_patchState.RequestState(PATCH_STATE::Finished);
    }
    // Every wait between tries counts down, whichever step failed.
    if (m_retryAt) {
        // Rounded up, so that the count ends at 1 s as the next try starts.
        const auto left = std::chrono::ceil<std::chrono::seconds>(*m_retryAt - morva::Clock::steady());
        m_view->ShowWait(left);
    } else if (state == PATCH_STATE::Downloading) {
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
        if (alive.expired()) {
            return;
        }
        const bool isReceived = response.succeeded && response.status == kHttpOk;
        (this->*onReply)(isReceived ? Reply{response.body, ""} : Reply{std::nullopt, CauseOf(response)});
    };
    morva::HttpClient::getInstance()->send(std::move(request));
    SendGameEvent(event, "0");
}

void BasePatchMgr::GetCdnSite() {
    Fetch(m_cdnSiteUrl + m_appVersion + "/cdnSite.txt", &BasePatchMgr::OnCdnSiteResponse, Event::kSitesRequested);
}

void BasePatchMgr::OnCdnSiteResponse(const Reply& reply) {
    const std::string accountId = morva::UserDefault::getInstance()->getStringForKey("accountID");
    auto sites = reply.body ? ParseCdnSites(*reply.body, accountId) : std::nullopt;
    if (!sites) {
        if (!std::exchange(m_isCdnSiteFailSent, true)) {
            SendFailureEvent(Event::kSitesFailed, reply.body.has_value());
        }
        return RetryLater(PATCH_STATE::FetchingSites, PATCH_STATE::ReadingSettings,
                          reply.body ? "the CDN-site document names no sites" : reply.cause);
    }
    m_sites = std::move(*sites);
    m_sitesSaving.Take(std::bind_front(&BasePatchMgr::SaveSites, this), [this](const std::string& cause) {
        RetryLater(PATCH_STATE::FetchingSites, PATCH_STATE::ReadingSettings, "cannot save the sites: " + cause);
    });
}

void BasePatchMgr::SaveSites() {
    Succeeded(PATCH_STATE::FetchingSites);
    SaveAddress("cdnurl2.json", m_sites.download);
    SaveAddress("idcurl2.json", m_sites.versionList);
    SaveAddress("versionurl2.json", m_sites.checkVersion);
    m_sitesSaving.LetGo();
    SendGameEvent(Event::kSitesSaved, "0");
    m_patchState.RequestState(PATCH_STATE::FetchingCheckVersion);
}

void BasePatchMgr::GetCheckVersion() {
    Fetch(m_sites.checkVersion + "PatchManager.json", &BasePatchMgr::OnCheckVersionResponse,
          Event::kCheckVersionRequested);
}

void BasePatchMgr::OnCheckVersionResponse(const Reply& reply) {
    if (!reply.body || !json::Parse(*reply.body)) {
        SendFailureEvent(Event::kCheckVersionFailed, reply.body.has_value());
        return RetryLater(PATCH_STATE::FetchingCheckVersion, PATCH_STATE::ReadingSettings,
                          reply.body ? "the check-version document is no JSON" : reply.cause);
    }
    Succeeded(PATCH_STATE::FetchingCheckVersion);
    Tavrin::SaveToFile(*reply.body, PatchStore::GetSaveFolderPath(kCheckVersionFile));
    SendGameEvent(Event::kCheckVersionSaved, "0");
    m_patchState.RequestState(PATCH_STATE::FetchingVersionList);
}

void BasePatchMgr::GetVersionJson() {
    Fetch(InTurn(m_sites.versionList, m_versionSiteIndex) + m_appVersion + "/BaseVersion/VersionBase.json",
          &BasePatchMgr::OnVersionResponse, Event::kListRequested);
}

// A list longer than a saved one may be is not parsed.
void BasePatchMgr::OnVersionResponse(const Reply& reply) {
    const std::uint64_t limit = morva::recordListLimit();
    const bool isTooLong = reply.body && reply.body->size() > limit;
    auto entries =
        reply.body && !isTooLong ? ParseDownloadList(*reply.body, Tavrin::DeviceUtility().GetAPPName()) : std::nullopt;
    if (!entries) {
        if (m_versionSiteIndex++ == 0) {
            SendFailureEvent(Event::kListFailed, reply.body.has_value());
        }
        const std::string cause = !reply.body ? reply.cause
                                  : isTooLong ? morva::formatText(
                                                    "the base version list is %zu bytes, more than the limit of %llu "
                                                    "(files.maxRecordListBytes)",
                                                    reply.body->size(), static_cast<unsigned long long>(limit))
                                              : "the base version list is damaged";
        return RetryLater(PATCH_STATE::FetchingVersionList, PATCH_STATE::FetchingVersionList, cause);
    }
    Succeeded(PATCH_STATE::FetchingVersionList);
    m_downloadList = std::move(*entries);
    SendGameEvent(Event::kListBuilt, "0");
    m_patchState.RequestState(PATCH_STATE::Downloading);
}

void BasePatchMgr::DownloadData() {
    SendGameEvent(Event::kDownloadEntered, "0");
    if (m_downloadList.entries.empty() && m_downloadList.faulty.empty()) {
        SendGameEvent(Event::kNothingListed, "0");
        return m_downloadMgr.ClearAllPatch([this](const std::string& message) { OnDownloadFailed(message); });
    }
    SendGameEvent(Event::kDownloadStarted, "0");
    m_downloadMgr.DownloadData(
        InTurn(m_sites.download, m_cdnSiteIndex), m_downloadList.entries,
        [this](const std::string& message) { OnDownloadFailed(message); }, m_downloadList.faulty);
}

// A run that fails without a cause of its own had an error recorded by an earlier failure.
void BasePatchMgr::OnDownloadFailed(const std::string& cause) {
    // Another program changes the content: a retry would only wait for it again.
    if (m_downloadMgr.GetErrorType() == BaseDownloadMgr::ErrorType::ContentLocked) {
        return m_patchState.RequestState(PATCH_STATE::Finished);
    }
    // The server's list is at fault, and another try of it would only fail again.
    if (m_downloadMgr.GetErrorType() == BaseDownloadMgr::ErrorType::FaultyCode) {
        morva::log("cannot patch the base content: %s; the run goes on with what is installed", cause.c_str());
        return m_patchState.RequestState(PATCH_STATE::Finished);
    }
    ++m_cdnSiteIndex;
    RetryLater(PATCH_STATE::Downloading, PATCH_STATE::Downloading,
               "cannot download the base content: " + (cause.empty() ? std::string("an archive failed") : cause));
}

void BasePatchMgr::RetryLater(PATCH_STATE failed, PATCH_STATE next, const std::string& cause) {
    m_failedStep = failed;
    const std::chrono::milliseconds wait = RetryWait(++m_failures);
    if (cause != std::exchange(m_loggedCause, cause)) {
        using std::chrono::seconds;
        morva::log("cannot patch the base content: %s; trying again after a wait that doubles from %lld s to %lld s",
                   cause.c_str(), static_cast<long long>(std::chrono::duration_cast<seconds>(kFirstRetryWait).count()),
                   static_cast<long long>(std::chrono::duration_cast<seconds>(kLongestRetryWait).count()));
    }
    m_retryAt = morva::Clock::steady() + wait;
    m_retryState = next;
}

void BasePatchMgr::Succeeded(PATCH_STATE step) {
    if (step == m_failedStep) {
        m_failures = 0;
        m_failedStep.reset();
        m_loggedCause.clear();
    }
}

void BasePatchMgr::Finish() {
    if (const auto callback = std::exchange(m_finishCB, nullptr)) {
        callback();
    }
}

}  // namespace Pembry
