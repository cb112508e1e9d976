#include "prepatch/BaseDownloadMgr.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/patch/VersionFile.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ShownName.h"

namespace Pembry {
namespace {

using Tavrin::PatchStore;
using Tavrin::SendGameEvent;

constexpr PatchStore::Layout kLayout{
    .versionFile = "LocalVersionBase.json", .checkFolder = "checkListBase", .allowsLeadingSlash = false};
constexpr std::size_t kCodeLength = 32;
constexpr std::size_t kMaxInFlight = 1;
constexpr std::chrono::seconds kConnectTimeout(10);

namespace Event {
constexpr char kPlanned[] = "60044";
constexpr char kHalfWay[] = "60045";
constexpr char kUnpackFailed[] = "60047";
constexpr char kFinished[] = "60048";
constexpr char kMilestonePrefix[] = "60049";
}  // namespace Event

bool HasCode(std::string_view entry) {
    return entry.size() > kCodeLength && morva::isMd5Hex(entry.substr(0, kCodeLength));
}

// An entry that would lead out of the writable folder is left out.
PatchStore::Codes SplitEntries(const std::vector<std::string>& entries) {
    PatchStore::Codes codes;
    for (const std::string& entry : entries) {
        const std::size_t length = HasCode(entry) ? kCodeLength : 0;
        if (const std::string path = entry.substr(length); morva::staysInsideFolder(path)) {
            codes.try_emplace(path, entry.substr(0, length));
        }
    }
    return codes;
}

std::vector<std::string> NamesOf(const PatchStore::Codes& codes) {
    std::vector<std::string> names;
    for (const auto& [name, code] : codes) {
        names.push_back(name);
    }
    return names;
}

// In the archive's folder, with the code before its name; under this name alone in a run of an earlier version.
std::string DownloadPathOf(const std::string& name, const std::string& code) {
    std::filesystem::path path = PatchStore::GetSaveFolderPath(name);
    return path.replace_filename(code + path.filename().string());
}

}  // namespace

BaseDownloadMgr::BaseDownloadMgr()
    : m_store(kLayout),
      m_downloader(morva::Downloader::Options::unqueued(kConnectTimeout).withoutFailureLines(),
                   {.onProgress = std::bind_front(&BaseDownloadMgr::onProgress, this),
                    .onSuccess = std::bind_front(&BaseDownloadMgr::onSuccess, this),
                    .onError = std::bind_front(&BaseDownloadMgr::onError, this)}) {}

void BaseDownloadMgr::DownloadData(const std::string& url, const std::vector<std::string>& entries,
                                   FailCallback onFailure, const PatchStore::Codes& faulty) {
    m_downloader.cancelAll();
    m_change.LetGo();
    m_isDownloading = true;
    m_errorType = ErrorType::None;
    m_baseUrl = url;
    PatchStore::Codes offered = SplitEntries(entries);
    std::vector<std::string> kept;
    for (const auto& [name, code] : offered) {
        if (const auto before = m_offered.find(name);
            !code.empty() && before != m_offered.end() && before->second == code) {
            kept.push_back(name);
        }
    }
    m_change.Drop(kept);
    m_offered = std::move(offered);
    m_faulty.clear();
    for (const auto& [name, code] : faulty) {
        if (morva::staysInsideFolder(name) && !m_offered.contains(name)) {
            m_faulty.emplace(name, code);
        }
    }
    if (onFailure) {
        m_failCB = std::move(onFailure);
    }
    StartRequestFile();
}

Tavrin::PatchState BaseDownloadMgr::GetPatchState(const std::vector<std::string>& entries) const {
    return m_store.GetPatchState(SplitEntries(entries));
}

bool BaseDownloadMgr::CheckEssentialFiles() {
    return m_store.CheckEssentialFiles(NamesOf(m_offered));
}

float BaseDownloadMgr::GetPercentage() const {
    return IsFinish() ? Tavrin::kFullPercentage : m_queue.GetPercentage();
}

std::string BaseDownloadMgr::ProgressText(float percent) {
    return morva::formatText("%.01f%%", percent);
}

void BaseDownloadMgr::SetErrorType(ErrorType type) {
    if (m_errorType == ErrorType::None) {
        m_errorType = type;
    }
}

void BaseDownloadMgr::WriteCheckVersionFile(const std::map<std::string, std::string>& members) {
    for (const auto& [name, value] : members) {
        Tavrin::AddDataToJSONFile(PatchStore::GetSaveFolderPath(kCheckVersionFile), name, value);
    }
}

// Without the lock, by the records of what is installed now: what another program changes meanwhile, and whether the
// files of what they name are whole, is looked at under it, once.
void BaseDownloadMgr::StartRequestFile() {
    // A list that cannot be read just now must not count as empty, which would download every module again.
    if (!m_store.ReadInstalledCodes()) {
        SetErrorType(ErrorType::Download);
        return ShowFailedMsg("cannot read the list of installed modules");
    }
    const PatchStore::Codes installed = m_store.GetInstalledCodes();
    std::vector<std::string> changed;
    for (const auto& [name, code] : m_offered) {
        if (!code.empty() && !m_change.HasArrived(name) && !PatchStore::IsRecorded(installed, name, code)) {
            changed.push_back(name);
        }
        if (!code.empty()) {
            PatchStore::RemoveLeftoverDownload(DownloadPathOf(name, code));
        }
    }
    LogPlan(changed);
    Fetch(changed);
}

// Once for each plan, so that a run that goes again from another site, after a failure, does not log it again.
void BaseDownloadMgr::LogPlan(const std::vector<std::string>& changed) {
    Plan plan{m_offered, changed};
    if (plan == m_loggedPlan) {
        return;
    }
    m_loggedPlan = std::move(plan);
    m_loggedDownloads.clear();
    morva::log("StartRequestFile(): %zu files listed, DownloadList size = %d", m_offered.size() + m_faulty.size(),
               static_cast<int>(changed.size()));
    if (!m_faulty.empty()) {
        const auto& [name, code] = *m_faulty.begin();
        morva::log(
            "cannot download %s%s: the server lists it with \"%s\", which is no code of an archive; what is "
            "installed of it stays",
            name.c_str(), m_faulty.size() > 1 ? morva::formatText(" and %zu more", m_faulty.size() - 1).c_str() : "",
            morva::CutShort(code).c_str());
    }
}

void BaseDownloadMgr::Fetch(const std::vector<std::string>& names) {
    m_queue = Tavrin::DownloadQueue(names);
    SendGameEvent(Event::kPlanned, std::to_string(GetTotalFiles()));
    RequestFileNew();
}

void BaseDownloadMgr::RequestFileNew() {
    if (m_queue.IsComplete()) {
        return m_change.Take(std::bind_front(&BaseDownloadMgr::Change, this), [this](const std::string& cause) {
            m_change.Drop();
            m_errorType = ErrorType::ContentLocked;
            ShowFailedMsg(cause);
        });
    }
    if (const int half = GetTotalFiles() / 2; half > 0 && GetFileDownloadCount() == half) {
        SendGameEvent(Event::kHalfWay, "0");
    }
    if (const auto name = m_queue.TakeNext(kMaxInFlight)) {
        const std::string& code = m_offered.at(*name);
        const std::string url = m_baseUrl + code + *name;
        if (m_loggedDownloads.insert(*name).second) {
            morva::log("%s(): download data from %s", __func__, url.c_str());
        }
        m_downloader.download({url, DownloadPathOf(*name, code) + m_downloadMark, *name});
    }
}

void BaseDownloadMgr::onProgress(const morva::DownloadTask& task, std::int64_t received, std::int64_t total) {
    m_queue.SetProgress(task.identifier, received, total);
}

void BaseDownloadMgr::onSuccess(const morva::DownloadTask& task, morva::Descriptor held) {
    const std::string& name = task.identifier;
    const std::string& code = m_offered.at(name);
    m_queue.SendMilestoneEvents(Event::kMilestonePrefix);
    if (morva::md5HexOfFile(task.storagePath) != code) {
        morva::FileUtils::getInstance()->removeFile(task.storagePath);
        SetErrorType(ErrorType::BadArchive);
        return onError(task, "MD5 Compare Fail");
    }
    m_change.Arrive(task, std::move(held));
    m_queue.MarkDone(name);
    RequestFileNew();
}

// Under the lock. What another program installed since the downloads were planned is looked at again: an arrival of
// what is installed already is not unpacked again, and what is no longer installed is downloaded again without the
// lock. The arrivals are installed on a thread of their own while the frames go on.
void BaseDownloadMgr::Change() {
    m_store.ForgetUntrusted(NamesOf(m_offered));
    PatchStore::Codes installed = m_store.GetInstalledCodes();
    std::vector<std::string> missing;
    std::vector<std::string> withdrawn;
    for (const auto& [name, code] : m_offered) {
        if (code != installed[name] && !m_change.HasArrived(name)) {
            (code.empty() ? withdrawn : missing).push_back(name);
        }
    }
    if (!missing.empty()) {
        m_change.LetGo();
        return Fetch(missing);
    }
    m_store.Remove(withdrawn);
    // The install's thread gets copies of what it needs.
    const auto failed = std::make_shared<std::optional<morva::DownloadTask>>();
    m_change.Install(
        [this, offered = m_offered, installed = std::move(installed)](const morva::DownloadTask& task) {
            const auto code = offered.find(task.identifier);
            return code != offered.end() && (PatchStore::IsRecorded(installed, code->first, code->second) ||
                                             m_store.Install(code->first, code->second, task.storagePath));
        },
        [failed](const morva::DownloadTask& task, bool isInstalled) {
            if (!isInstalled) {
                *failed = task;
            }
            return isInstalled;
        },
        [this, failed] {
            if (!*failed) {
                return CheckAllFile();
            }
            m_change.LetGo();
            SendGameEvent(Event::kUnpackFailed, "0");
            SetErrorType(ErrorType::BadArchive);
            onError(**failed, "UNZIP Fail");
        });
}

void BaseDownloadMgr::onError(const morva::DownloadTask& task, const std::string& message) {
    SetErrorType(ErrorType::Download);
    m_queue.GiveUp(task.identifier);
    ShowFailedMsg(message);
}

// The owner logs the cause, once rather than at each run.
void BaseDownloadMgr::ShowFailedMsg(const std::string& message) const {
    if (m_failCB) {
        m_failCB(message);
    }
}

// What the run offers is installed; one that the server lists with a faulty code keeps what is installed of it, and so
// do those that the run does not offer.
void BaseDownloadMgr::CheckAllFile() {
    if (m_errorType != ErrorType::None) {
        m_change.LetGo();
        return ShowFailedMsg("");
    }
    if (!m_faulty.empty()) {
        m_errorType = ErrorType::FaultyCode;
        m_change.LetGo();
        return ShowFailedMsg("the server lists " + m_faulty.begin()->first + " with a code that is no archive's");
    }
    m_store.RemoveAllExcept([this](const std::string& name) { return m_offered.contains(name); });
    m_change.LetGo();
    Finish();
}

void BaseDownloadMgr::Finish() {
    SendGameEvent(Event::kFinished, "0");
    m_failCB = nullptr;
    m_isDownloading = false;
}

}  // namespace Pembry
