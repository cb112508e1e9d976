#include "Tavrin/patch/DownloadMgr.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "Kelmar/Concurrent/ThreadPool.h"
#include "Kelmar/Sprintf.h"
#include "Tavrin/bridge/GoogleAnalyticsCross.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/patch/VersionFile.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/ShownName.h"

namespace Tavrin {
namespace {

using Kelmar::Sprintf;

constexpr char kVersionFile[] = "Version.json";
constexpr PatchStore::Layout kLayout{
    .versionFile = "LocalVersion.json", .checkFolder = "checkList", .allowsLeadingSlash = true};

constexpr std::size_t kMaxInFlight = 5;
constexpr unsigned kPoolWorkers = 4;
constexpr int kMaxRetries = 5;
// Analytics follow this scene's update step by step.
constexpr int kTrackedSceneId = 3;

namespace Event {
constexpr char kMilestonePrefix[] = "80040";
constexpr char kPlanned[] = "80041";
constexpr char kFirstHalfArrival[] = "80042";
constexpr char kUnpackFailed[] = "80043";
constexpr char kFinished[] = "80044";
constexpr char kRetryFailed[] = "80045";
constexpr char kSiteSwitched[] = "80046";
constexpr char kVersionFileFailed[] = "80047";
constexpr char kFinalCheckFailed[] = "80048";
constexpr char kWrongDigest[] = "80049";
constexpr char kStarted[] = "80080";
constexpr char kFinalCheck[] = "80090";
}  // namespace Event

std::string GetDeviceVersion() {
    const auto device = GetComp<DeviceUtility>();
    return device ? device->GetVersion() : "";
}

// The server's list as the lobby saved it, within the limit of a record list.
morva::OwnFile ReadSavedList() {
    return morva::readOwnFile(PatchStore::GetSaveFolderPath(kVersionFile), morva::recordListLimit());
}

// The MD5 digest of an archive, as the server lists it and the download is checked against it.
bool IsArchiveCode(std::string_view code) {
    return morva::isMd5Hex(code);
}

// Where a run of an earlier version, which downloaded under fixed names, may have left a download. A plain file waited
// beside its old copy until it had been verified.
std::string FixedDownloadPathOf(const std::string& name) {
    return PatchStore::GetSaveFolderPath(name) + (PatchStore::IsArchive(name) ? "" : ".new");
}

}  // namespace

DownloadMgr::DownloadMgr()
    : m_store(kLayout, std::bind_front(&DownloadMgr::OnParseError, this)),
      m_downloader({}, {.onProgress = std::bind_front(&DownloadMgr::onProgress, this),
                        .onSuccess = std::bind_front(&DownloadMgr::onDataSuccess, this),
                        .onError = std::bind_front(&DownloadMgr::onError, this),
                        .onTimedOut = std::bind_front(&DownloadMgr::onTimedOut, this)}) {
    Kelmar::ThreadPool::Startup(kPoolWorkers);
}

DownloadMgr::~DownloadMgr() {
    Kelmar::ThreadPool::Shutdown();
}

bool DownloadMgr::HasDownload(const std::string& prefix) {
    return morva::FileUtils::getInstance()->isFileExist(PatchStore::GetSaveFolderPath(prefix + kLayout.versionFile));
}

bool DownloadMgr::CreateFolder(const std::string& path) {
    return CheckDirectory(path);
}

// It cannot wait for the lock: while another program holds it, the member is not set, which is tracked as a failure.
void DownloadMgr::SaveFileNameToLocalversion(const std::string& name, const std::string& value) {
    const std::string path = PatchStore::GetSaveFolderPath(kLayout.versionFile);
    int number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    if (const auto lock = LockedChange::TakeAtOnce("set " + name + " in " + path);
        lock &&
        (PatchStore::IsArchive(name) ? AddDataToJSONFile(path, name, value) : AddDataToJSONFile(path, name, number))) {
        return;
    }
    const std::string message = Sprintf("%s Version Open File Fail.\nFile:[%s]-(orfs)", GetDeviceVersion(), path);
    GoogleAnalyticsCross::SendEventTracker("LOCAL_VERSION_OPEN_FAIL", name, message, 0);
    SetErrorType(ErrorType::ERR_LOCAL_VERSION_WRITE);
}

void DownloadMgr::InsertCDNSite(const std::string& url) {
    if (!url.empty()) {
        m_cdnSites.push_back(url);
    }
}

bool DownloadMgr::LoadVersionData(const std::optional<std::string>& list) {
    const std::string path = PatchStore::GetSaveFolderPath(kVersionFile);
    morva::OwnFile saved;
    if (!list) {
        saved = ReadSavedList();
        if (saved.state != morva::OwnFileState::Whole) {
            if (saved.state != morva::OwnFileState::Missing) {
                morva::log("cannot read %s: %s", path.c_str(), saved.cause.c_str());
            }
            if (morva::isSpoiled(saved.state)) {
                OnParseError(kVersionFile);
            }
            return false;
        }
    }
    // The list is kept as a record, and read back within the same limit; a longer one is not parsed.
    if (const std::uint64_t limit = morva::recordListLimit(); list && list->size() > limit) {
        morva::log(
            "cannot load the server's version list: it is %zu bytes, more than the limit of %llu "
            "(files.maxRecordListBytes); it is not saved",
            list->size(), static_cast<unsigned long long>(limit));
        return false;
    }
    const std::string& bytes = list ? *list : saved.bytes;
    if (bytes.empty()) {
        return false;
    }
    if (!ForEachVersion(bytes)) {
        OnParseError(kVersionFile);
        return false;
    }
    if (list && !SaveRecordFile(*list, path)) {
        return false;
    }
    // Read again into the table, rather than kept whole meanwhile. A name that would lead out of the writable folder is
    // not on offer, and neither is one that only an earlier list named.
    const unsigned number = ++m_loadedLists;
    ForEachVersion(bytes, [&](std::string_view key, std::string_view code) {
        if (key.starts_with('/') && morva::staysInsideFolder(key.substr(1))) {
            m_offers.try_emplace(std::string(key.substr(1)), Offer{.code = std::string(code)}).first->second.list =
                number;
        }
    });
    std::erase_if(m_offers, [&](const auto& offer) { return offer.second.list != number; });
    return true;
}

std::string DownloadMgr::GetVersionCode(const std::string& name) {
    const auto found = m_offers.find(name);
    if (found != m_offers.end() && IsArchiveCode(found->second.code)) {
        return found->second.code;
    }
    m_errorMessage = Sprintf("File %s remodeMD5 null /n %s", "/" + name,
                             found == m_offers.end() ? "" : morva::CutShort(found->second.code));
    m_errorType = ErrorType::ERR_REMOTE_CODE_MISSING;
    return {};
}

bool DownloadMgr::HasFaultyCode(const std::string& name) const {
    const auto found = m_offers.find(name);
    return found != m_offers.end() && !IsArchiveCode(found->second.code);
}

// An archive whose code is faulty is not up to date, whatever is installed.
PatchState DownloadMgr::GetPatchState(const std::vector<std::string>& files) {
    PatchStore::Codes offered;
    for (const std::string& name : files) {
        offered[name] = GetVersionCode(name);
    }
    PatchState state = m_store.GetPatchState(offered);
    if (state == PatchState::UpToDate &&
        std::ranges::any_of(files, std::bind_front(&DownloadMgr::HasFaultyCode, this))) {
        state = PatchState::NotInstalled;
    }
    RemoveStale(files);
    return state;
}

// Those that no list names. A query cannot wait for the lock: while another program holds it, the stale modules stay
// for a later call, and the state that it answers is the same. Which they are is looked at again under the lock.
void DownloadMgr::RemoveStale(const std::vector<std::string>& names) {
    if (m_loadedLists == 0) {
        return;
    }
    const auto staleOf = [&] {
        const PatchStore::Codes installed = m_store.GetInstalledCodes();
        std::vector<std::string> stale;
        for (const std::string& name : names) {
            if (installed.contains(name) && !m_offers.contains(name)) {
                stale.push_back(name);
            }
        }
        return stale;
    };
    if (staleOf().empty()) {
        return;
    }
    if (const auto lock = LockedChange::TakeAtOnce("delete the modules that the server no longer lists")) {
        m_store.Remove(staleOf());
    }
}

void DownloadMgr::UpdateVersion(const std::string& baseUrl, const std::vector<std::string>& files,
                                ErrorCallback callback, int sceneId) {
    m_downloader.cancelAll();
    m_change.LetGo();
    // But those that the list names, which this update installs as they are: a code never changes once it is loaded.
    m_change.Drop(files);
    m_isDownloading = true;
    m_downloadSceneId = sceneId;
    m_requestList = files;
    m_baseUrl = baseUrl;
    m_finishedCount = m_retryCount = 0;
    m_errorType = ErrorType::ERR_NONE;
    if (callback) {
        m_errorCallback = std::move(callback);
    }
    SendGameEvent(Event::kStarted, "0");
    // A list that cannot be read just now must not count as empty, which would download every module again.
    if (m_store.ReadInstalledCodes()) {
        StartRequestFile();
    }
}

// Without the lock, by the records of what is installed now: what another program changes meanwhile, and whether the
// files of what they name are whole, is looked at under it, once.
void DownloadMgr::StartRequestFile() {
    const PatchStore::Codes installed = m_store.GetInstalledCodes();
    std::vector<std::string> changed;
    for (const std::string& name : m_requestList) {
        if (const std::string code = GetVersionCode(name); HasFaultyCode(name)) {
            morva::log(
                "cannot download %s: the server lists it with \"%s\", which is no code of an archive; what is "
                "installed of it stays",
                name.c_str(), morva::CutShort(m_offers.find(name)->second.code).c_str());
        } else if (code.empty()) {
            morva::log("cannot download %s: the server does not list it", name.c_str());
        } else if (!m_change.HasArrived(name) && !PatchStore::IsRecorded(installed, name, code)) {
            changed.push_back(name);
        }
        if (morva::staysInsideFolder(name)) {
            PatchStore::RemoveLeftoverDownload(FixedDownloadPathOf(name));
        }
    }
    Fetch(changed);
}

void DownloadMgr::Fetch(const std::vector<std::string>& names) {
    m_queue = DownloadQueue(names);
    SendTrackedEvent(Event::kPlanned, std::to_string(m_queue.GetTotalCount()));
    RequestFileNew();
}

void DownloadMgr::RequestFileNew() {
    if (m_queue.IsComplete()) {
        return m_change.Take(std::bind_front(&DownloadMgr::Change, this), [this](const std::string& cause) {
            // What waited is removed now: the update is left for a later start.
            m_change.Drop();
            ShowFailedMsg(ErrorType::ERR_CONTENT_LOCKED, cause);
        });
    }
    while (const auto name = m_queue.TakeNext(kMaxInFlight)) {
        m_downloader.download(
            {m_baseUrl + GetVersionCode(*name) + *name, PatchStore::GetSaveFolderPath(*name) + m_downloadMark, *name});
    }
}

// Under the lock. What another program installed since the downloads were planned is looked at again: an arrival of
// what is installed already is not unpacked again, and what this list names that is no longer installed, or failed to
// install, is downloaded again without the lock. The arrivals are installed on a thread of their own while the frames
// go on, each told of in turn here.
void DownloadMgr::Change() {
    if (!m_store.RepairVersionFile()) {
        return;
    }
    m_store.ForgetUntrusted(m_requestList);
    PatchStore::Codes installed = m_store.GetInstalledCodes();
    std::vector<std::string> missing;
    for (const std::string& name : m_requestList) {
        if (const std::string code = GetVersionCode(name);
            !code.empty() && code != installed[name] && !m_change.HasArrived(name)) {
            missing.push_back(name);
        }
    }
    if (!missing.empty()) {
        m_change.LetGo();
        return Fetch(missing);
    }
    const bool hasArrivals = m_change.HasArrivals();
    // The install's thread gets copies of what it needs; what could not be written is told here, before the rest.
    PatchStore::Codes arrived;
    for (const std::string& name : m_requestList) {
        if (m_change.HasArrived(name)) {
            arrived[name] = GetVersionCode(name);
        }
    }
    const auto install = std::make_shared<Installing>();
    m_change.Install(
        [this, arrived = std::move(arrived), installed = std::move(installed),
         install](const morva::DownloadTask& task) {
            const auto code = arrived.find(task.identifier);
            return code != arrived.end() &&
                   (PatchStore::IsRecorded(installed, code->first, code->second) ||
                    m_store.Install(code->first, code->second, task.storagePath, install->unwritten));
        },
        [this, install](const morva::DownloadTask& task, bool isInstalled) {
            for (const std::string& path : std::exchange(install->unwritten, {})) {
                OnParseError(path);
            }
            if (isInstalled) {
                m_downloadFiles.AddNum();
                return true;
            }
            SendTrackedEvent(Event::kUnpackFailed, "0");
            install->isGivenUp = !IsRetried(task, "UncompressedFile Fail ->" + task.identifier);
            install->failed.push_back(task.identifier);
            return !install->isGivenUp;
        },
        [this, install, hasArrivals] { Installed(*install, hasArrivals); });
}

void DownloadMgr::Installed(const Installing& install, bool hasArrivals) {
    if (install.isGivenUp) {
        return;
    }
    if (!install.failed.empty()) {
        m_change.LetGo();
        return Fetch(install.failed);
    }
    // Also a missing code. All that the server lists is in place, and what it does not list counts as withdrawn, as it
    // does for GetPatchState: scripts that still name such an archive must not block every later update. A faulty code
    // is no withdrawal.
    if (hasArrivals && std::ranges::none_of(m_requestList, std::bind_front(&DownloadMgr::HasFaultyCode, this))) {
        m_errorType = ErrorType::ERR_NONE;
    }
    CheckAllFile();
}

void DownloadMgr::onProgress(const morva::DownloadTask& task, std::int64_t received, std::int64_t total) {
    m_queue.SetProgress(task.identifier, received, total);
}

void DownloadMgr::onDataSuccess(const morva::DownloadTask& task, morva::Descriptor held) {
    const std::string& name = task.identifier;
    if (morva::md5HexOfFile(task.storagePath) != GetVersionCode(name)) {
        const std::string failure = "MD5 compare Fail->" + name;
        SendGameEvent(Event::kWrongDigest, failure);
        morva::FileUtils::getInstance()->removeFile(task.storagePath);
        HandleFailure(task, failure);
    } else {
        m_change.Arrive(task, std::move(held));
        m_queue.MarkDone(name);
    }
    if (m_finishedCount++ <= m_queue.GetTotalCount() / 2) {
        SendTrackedEvent(Event::kFirstHalfArrival, "0");
    }
    if (m_downloadSceneId == kTrackedSceneId) {
        m_queue.SendMilestoneEvents(Event::kMilestonePrefix);
    }
    RequestFileNew();
}

void DownloadMgr::onError(const morva::DownloadTask& task, const std::string& cause) {
    HandleFailure(task, cause);
    RequestFileNew();
}

void DownloadMgr::onTimedOut(const morva::DownloadTask& task, const std::string& cause) {
    HandleFailure(task, cause, true);
    RequestFileNew();
}

bool DownloadMgr::IsRetried(const morva::DownloadTask& task, const std::string& cause, bool isTimedOut) {
    const std::string& name = task.identifier;
    const std::string message =
        Sprintf("%s Version Download Fail.\nFile: %s,\nFrom: %s\nReason: %s", GetDeviceVersion(), name,
                Sprintf("%s Can't Download %s", task.url, name), cause);
    GoogleAnalyticsCross::SendEventTracker("DOWNLOAD_FAIL", name, message, 0);
    m_errorType = ErrorType::ERR_DOWNLOAD;
    if (isTimedOut || m_retryCount >= kMaxRetries) {
        SendGameEvent(Event::kRetryFailed, name);
        ShowFailedMsg(isTimedOut ? ErrorType::ERR_TIMED_OUT : ErrorType::ERR_DOWNLOAD, message);
        return false;
    }
    m_downloadFiles.AddNum();
    // A task of a site that has been left already is retried for free.
    if (task.url.find(m_baseUrl) != std::string::npos) {
        SwitchSite(name);
    }
    return true;
}

void DownloadMgr::HandleFailure(const morva::DownloadTask& task, const std::string& cause, bool isTimedOut) {
    if (IsRetried(task, cause, isTimedOut)) {
        m_queue.Retry(task.identifier);
    } else {
        m_queue.GiveUp(task.identifier);
    }
}

void DownloadMgr::SwitchSite(const std::string& name) {
    if (m_cdnSites.empty()) {
        m_retryCount += 2;  // with nowhere else to go, it gives up sooner
        return SendGameEvent(Event::kRetryFailed, "cannot switch the CDN site: none is known");
    }
    m_baseUrl = m_cdnSites[m_retryCount++ % m_cdnSites.size()];
    SendGameEvent(Event::kSiteSwitched, Sprintf("Url=%s ,File=%s", m_baseUrl, name));
}

void DownloadMgr::CheckAllFile() {
    SendGameEvent(Event::kFinalCheck, Sprintf("State(%d)", m_errorType));
    if (m_errorType != ErrorType::ERR_NONE) {
        SendTrackedEvent(Event::kFinalCheckFailed,
                         Sprintf("Error(%d)_msg %s", m_errorType, std::exchange(m_errorMessage, {})));
        return ShowFailedMsg(m_errorType, Sprintf("Error(%d)", m_errorType));
    }
    RemoveUnlisted();
    RemoveStale(m_requestList);
    if (!m_store.CheckEssentialFiles(m_requestList)) {
        ShowFailedMsg(ErrorType::ERR_DOWNLOAD, "CheckEssentialFiles() Error :2096");
    }
    Finish();
}

// By the list that loaded last, which the table holds.
void DownloadMgr::RemoveUnlisted() {
    if (m_loadedLists > 0) {
        m_store.RemoveAllExcept([this](const std::string& name) { return m_offers.contains(name); });
    }
}

void DownloadMgr::Finish() {
    m_change.LetGo();
    m_change.Drop();
    m_downloader.cancelAll();
    m_isDownloading = false;
    m_errorType = ErrorType::ERR_NONE;
    m_errorCallback = nullptr;
    m_downloadFiles.SetSize(0);
    SendTrackedEvent(Event::kFinished, "0");
}

void DownloadMgr::OnParseError(const std::string& file) {
    SendGameEvent(Event::kVersionFileFailed, file);
    ShowFailedMsg(ErrorType::ERR_VERSION_FILE, file + " Parse Error");
}

void DownloadMgr::ShowFailedMsg(ErrorType type, const std::string& message) {
    m_change.LetGo();
    m_retryCount = 0;
    if (m_errorCallback) {
        m_errorCallback(type, message);
    }
}

void DownloadMgr::SendTrackedEvent(const std::string& code, const std::string& value) const {
    if (m_downloadSceneId == kTrackedSceneId) {
        SendGameEvent(code, value);
    }
}

}  // namespace Tavrin
