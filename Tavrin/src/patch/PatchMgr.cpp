#include "Tavrin/patch/PatchMgr.h"

#include <algorithm>
#include <utility>

#include "Kelmar/Sprintf.h"
#include "Tavrin/core/CallIfSet.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/SqliteColumn.h"
#include "Tavrin/device/SqliteComp.h"
#include "Tavrin/patch/DownloadMgr.h"
#include "platform/engine/Log.h"

namespace Tavrin {
namespace {

constexpr char kDatabase[] = "PatchManager";
constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS LastUpdateVersion( SceneId INT PRIMARY KEY, VersionCode INT )";
constexpr char kReadVersions[] = "SELECT [SceneId], [VersionCode] FROM LastUpdateVersion";
constexpr char kWriteVersion[] = "INSERT OR REPLACE INTO LastUpdateVersion( SceneId, VersionCode ) VALUES ( %d, %d )";

constexpr int kSceneInProgress = 3;
constexpr int kRetriesPerEvent = 10;

namespace Event {
constexpr char kAccepted[] = "80060";
constexpr char kRefused[] = "80061";
constexpr char kFromCdn[] = "80070";
constexpr char kNoCdnPath[] = "80071";
constexpr char kRetryPrefix[] = "901";
}  // namespace Event

// Of a failure that a retry would only meet again.
PatchMgr::FailReason UnretriedReason(DownloadMgr::ErrorType type) {
    switch (type) {
        case DownloadMgr::ErrorType::ERR_CONTENT_LOCKED:
            return PatchMgr::FailReason::ContentLocked;
        case DownloadMgr::ErrorType::ERR_TIMED_OUT:
            return PatchMgr::FailReason::TimedOut;
        default:
            return PatchMgr::FailReason::None;
    }
}

// A row that is not two numbers is skipped.
int HandleVersion(void* versions, int /*columnCount*/, char** values, char** /*names*/) {
    if (int sceneId = 0, versionCode = 0; ReadColumn(values[0], sceneId) && ReadColumn(values[1], versionCode)) {
        (*static_cast<std::map<int, int>*>(versions))[sceneId] = versionCode;
    }
    return 0;
}

}  // namespace

PatchMgr::PatchMgr() : m_downloadMgr(std::make_unique<DownloadMgr>()) {}

PatchMgr::~PatchMgr() = default;

bool PatchMgr::IsReadyToStart() {
    return AreStarted(
        {CompId::Environment, CompId::DeviceUtility, CompId::ResourceManager, CompId::FileManager, CompId::SqliteComp});
}

void PatchMgr::OnStart() {
    m_installedVersions.clear();
    const auto sqlite = GetComp<SqliteComp>();
    if (sqlite && sqlite->OpenOwnTable(kDatabase, kCreateTable, kReadVersions, &m_installedVersions, &HandleVersion) !=
                      SqliteComp::TableState::Read) {
        m_installedVersions.clear();
    }
}

void PatchMgr::OnStop() {
    if (const auto sqlite = GetComp<SqliteComp>()) {
        sqlite->CloseDB(kDatabase);
    }
}

void PatchMgr::AddSceneRequireDataForPesnok(int sceneId, const std::string& fileName) {
    if (auto& files = m_sceneFiles[sceneId]; std::ranges::find(files, fileName) == files.end()) {
        files.push_back(fileName);
    }
}

void PatchMgr::setCDNPathForDownload(const std::string& path) {
    if (!path.empty()) {
        m_cdnPath = path;
        m_downloadMgr->InsertCDNSite(path);
    }
}

bool PatchMgr::LoadVersionData(const std::optional<std::string>& list) {
    return m_downloadMgr->LoadVersionData(list);
}

int PatchMgr::CheckSceneVersionData(int sceneId) {
    if (IsBusy() && sceneId == m_currentSceneId) {
        return kSceneInProgress;
    }
    const auto files = m_sceneFiles.find(sceneId);
    return static_cast<int>(files == m_sceneFiles.end() ? PatchState::UpToDate
                                                        : m_downloadMgr->GetPatchState(files->second));
}

bool PatchMgr::DownloadSceneData(int sceneId, SceneCallbacks callbacks) {
    if (IsBusy()) {
        SendGameEvent(Event::kRefused, "0");
        return false;
    }
    BeginRun(PATCH_STATE::Downloading, sceneId);
    SetDownloadCB(std::move(callbacks));
    SendGameEvent(Event::kAccepted, "0");
    return true;
}

void PatchMgr::ClearCallback() {
    m_checkResultCB = nullptr;
    m_sceneCallbacks = {};
}

float PatchMgr::GetPercentage() const {
    if (m_isSuccess) {
        return kFullPercentage;
    }
    const PATCH_STATE state = m_state.GetState();
    return state == PATCH_STATE::SceneCheck || state == PATCH_STATE::Downloading ? m_downloadMgr->GetPercentage() : 0;
}

void PatchMgr::PrepareDownloadNewApp(std::function<void(int percent)> onProgress, std::function<void()> onCancel) {
    m_apkProgressCB = std::move(onProgress);
    m_apkCancelCB = std::move(onCancel);
}

void PatchMgr::setDownloadApkProgress(int percent) {
    CallIfSet(m_apkProgressCB, percent);
}

void PatchMgr::ApkInstallCancel() {
    CallIfSet(m_apkCancelCB);
}

bool PatchMgr::IsBusy() const {
    return m_state.GetState() != PATCH_STATE::Idle && !IsFinish();
}

void PatchMgr::BeginRun(PATCH_STATE state, int sceneId) {
    ++m_runNumber;
    m_currentSceneId = sceneId;
    m_requireIndex = 0;
    m_isSuccess = false;
    ClearCallback();
    m_state.RequestState(state);
}

void PatchMgr::EndRun(FailReason reason) {
    m_isSuccess = reason == FailReason::None;
    m_failReason = reason;
    m_state.RequestState(reason == FailReason::RetriesExhausted ? PATCH_STATE::Failed : PATCH_STATE::Finished);
}

void PatchMgr::Process(float /*seconds*/) {
    const PATCH_STATE state = m_state.Tick();
    if (m_state.IsJustEntered()) {
        Enter(state);
    } else if (state == PATCH_STATE::Downloading && m_downloadMgr->IsFinish()) {
        EndRun(FailReason::None);
    }
    if (state == PATCH_STATE::SceneCheck) {
        ProcessSceneCheck();
    }
    if (state == PATCH_STATE::SceneCheck || state == PATCH_STATE::Downloading) {
        CallIfSet(m_sceneCallbacks.onProgress, m_currentSceneId, static_cast<int>(GetPercentage()));
    }
}

void PatchMgr::Enter(PATCH_STATE state) {
    switch (state) {
        case PATCH_STATE::VersionCheck:
            return DoCheckVersion();
        case PATCH_STATE::PlatformCheck:
            return DoCheckPlatform();
        case PATCH_STATE::Downloading:
            return DownloadData();
        case PATCH_STATE::Finished:
            return ReportResult();
        case PATCH_STATE::Failed:
            return CallIfSet(m_sceneCallbacks.onResult, m_currentSceneId, false, true);
        case PATCH_STATE::Idle:
        case PATCH_STATE::SceneCheck:
            return;
    }
}

void PatchMgr::DownloadData() {
    const auto files = m_sceneFiles.find(m_currentSceneId);
    if (files == m_sceneFiles.end()) {
        m_isComparisonVersion = true;
        return EndRun(FailReason::None);
    }
    if (m_cdnPath.empty()) {
        return SendGameEvent(Event::kNoCdnPath, "0");
    }
    SendGameEvent(Event::kFromCdn, "0");
    m_downloadMgr->UpdateVersion(
        m_cdnPath, files->second,
        [this](DownloadMgr::ErrorType type, const std::string& message) {
            OnDownloadFailed(UnretriedReason(type), message);
        },
        m_currentSceneId);
}

void PatchMgr::OnDownloadFailed(FailReason unretried, const std::string& message) {
    // Transfers that outlive the last attempt must not end the run a second time.
    if (m_state.GetState() != PATCH_STATE::Downloading) {
        return;
    }
    // Another program changes the content, or the server answers too slowly: a retry would only wait for it again.
    // The run ends unsuccessful, and a later one may try again.
    if (unretried != FailReason::None) {
        return EndRun(unretried);
    }
    if (m_retryCount < m_patchRetryLimit) {
        m_state.RequestState(PATCH_STATE::Downloading);
        ++m_retryCount;
    } else {
        m_isComparisonVersion = false;
        EndRun(FailReason::RetriesExhausted);
    }
    if (m_retryCount % kRetriesPerEvent == 0) {
        SendGameEvent(Event::kRetryPrefix + std::to_string(m_retryCount), message);
    }
}

// A callback may start the next run, which then keeps its scene and callbacks.
void PatchMgr::ReportResult() {
    const unsigned run = m_runNumber;
    m_retryCount = 0;
    CallIfSet(m_checkResultCB, m_isSuccess);
    if (run == m_runNumber && m_sceneCallbacks.onResult) {
        if (m_isSuccess && m_isComparisonVersion) {
            RecordInstalledVersion();
        }
        CallIfSet(m_sceneCallbacks.onResult, m_currentSceneId, m_isSuccess, m_isComparisonVersion);
    }
    if (run == m_runNumber) {
        ClearCallback();
        m_currentSceneId = kNoScene;
    }
}

void PatchMgr::RecordInstalledVersion() {
    const int versionCode = DeviceUtility().GetVersionCode();
    const auto sqlite = GetComp<SqliteComp>();
    if (versionCode <= 0 || !sqlite) {
        return;
    }
    const std::string statement = Kelmar::Sprintf(kWriteVersion, m_currentSceneId, versionCode);
    if (const SqliteComp::Result result = sqlite->ExecuteNonQuery(kDatabase, statement);
        result.code == SqliteComp::kSuccess) {
        m_installedVersions[m_currentSceneId] = versionCode;
    } else {
        morva::log("cannot record version %d of scene %d in the database %s: %s", versionCode, m_currentSceneId,
                   kDatabase, result.code == SqliteComp::kNotOpen ? "it is not open" : result.cause.c_str());
    }
}

}  // namespace Tavrin
