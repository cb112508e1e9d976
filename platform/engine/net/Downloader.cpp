#include "platform/engine/net/Downloader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/FullDisk.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Settings.h"
#include "platform/engine/net/TransferLoop.h"
#include "platform/engine/zip/DiskChanges.h"

namespace morva {
namespace {

// A body without a declared length would otherwise grow the file until the disk is full.
constexpr char kMaxFileSetting[] = "download.maxFileBytes";
constexpr std::int64_t kDefaultMaxFileBytes = std::int64_t{4} << 30;

// The form of the temporaries that FileUtils writes, which the start's sweep knows.
constexpr char kTemporaryMark[] = ".tmp-";
constexpr char kTemporaryLetters[] = "XXXXXX";
constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Its content, through the hook of the disk's changes, so that a power cut cannot leave the name without it.
std::error_code syncedContent(int descriptor, const std::string& path) {
    if (const std::error_code error = unzip::injected(DiskChange::Sync, path)) {
        return error;
    }
    return ::fdatasync(descriptor) == 0 ? std::error_code() : unzip::lastError();
}

// Shared with the network thread, which writes the open file. Only the main thread gives a file a name or takes it
// away, so a cancelled transfer can never touch its successor's file. The file stays open, and locked, from its making
// until the owner has been told its end.
struct Job {
    Job() = default;
    Job(const Job&) = delete;
    ~Job() { closeFile(); }
    // Once the transfer has ended or been let go.
    void closeFile() {
        if (file >= 0) {
            ::close(file);
            file = -1;
        }
    }

    DownloadTask task;
    std::string temporaryPath;
    int file = -1;
    std::atomic<bool> isWritten = true;
    // Set by the network thread before isWritten is cleared.
    std::error_code writeFailure;
    std::atomic<std::int64_t> received = 0;
    std::atomic<std::int64_t> total = 0;
    std::atomic<bool> isProgressPosted = false;
    std::atomic<bool> isCancelled = false;
};

using JobPointer = std::shared_ptr<Job>;

}  // namespace

std::string Downloader::ownPath(const std::string& path) {
    static std::mutex mutex;
    static std::mt19937 letters{std::random_device()()};
    const std::lock_guard lock(mutex);
    std::uniform_int_distribution<std::size_t> pick(0, kNameLetters.size() - 1);
    std::string own = path + kTemporaryMark;
    for (std::size_t count = 0; count + 1 < sizeof kTemporaryLetters; ++count) {
        own += kNameLetters[pick(letters)];
    }
    return own;
}

class Downloader::Core : public std::enable_shared_from_this<Core> {
public:
    Core(Options options, Callbacks callbacks) : m_options(std::move(options)), m_callbacks(std::move(callbacks)) {}

    void add(DownloadTask task) {
        cancelIf([&](const DownloadTask& older) { return older.storagePath == task.storagePath; });
        m_waiting.push_back(std::move(task));
        startWaiting();
    }

    void cancelIf(const std::function<bool(const DownloadTask&)>& isMeant) {
        std::erase_if(m_waiting, isMeant);
        for (const JobPointer& job : m_running) {
            if (isMeant(job->task)) {
                job->isCancelled = true;
                FileUtils::getInstance()->removeFile(job->temporaryPath);
            }
        }
        std::erase_if(m_running, [](const JobPointer& job) { return job->isCancelled.load(); });
    }

private:
    // Any thread. The step is dropped when the job has been cancelled, as all are before the core ends.
    void post(const JobPointer& job, std::function<void(Core&)> step) {
        performOnMainThread([weak = weak_from_this(), job, step = std::move(step)] {
            if (const auto core = weak.lock(); core && !job->isCancelled) {
                step(*core);
            }
        });
    }

    void postEnd(const JobPointer& job, const std::string& error, bool isTimedOut = false) {
        post(job, [job, error, isTimedOut](Core& core) { core.finish(job, error, isTimedOut); });
    }

    void startWaiting() {
        while (!m_waiting.empty() && m_running.size() < m_options.maxTasks) {
            const JobPointer job = m_running.emplace_back(std::make_shared<Job>());
            job->task = std::move(m_waiting.front());
            m_waiting.pop_front();
            start(job);
        }
    }

    // Under a name of its own beside the path, so that another download to the path, of this program or another, has
    // its own; a run that ends leaves it for the start's sweep, which takes only a file whose lock it can take.
    void start(const JobPointer& job) {
        FileUtils::getInstance()->createDirectory(std::filesystem::path(job->task.storagePath).parent_path());
        std::error_code error;
        job->file = makeHeldTemporary(job->task.storagePath, job->temporaryPath, error);
        if (job->file < 0) {
            return postEnd(job, "cannot create a temporary beside " + job->task.storagePath + ": " + error.message());
        }
        if (!m_loop) {
            m_loop.emplace();
        }
        m_loop->add(describe(job));
    }

    Transfer describe(const JobPointer& job) {
        // A file may be large and the link slow, so no total time bounds it; its rate and its size do.
        Transfer transfer{.url = job->task.url,
                          .connectTimeout = m_options.connectTimeout,
                          .stallTimeout = m_options.stallTimeout,
                          .rateFloor = RateFloor::forDownloads(),
                          .maxBodyBytes = Settings::number(kMaxFileSetting, kDefaultMaxFileBytes)};
        transfer.onData = [job](std::string_view piece) {
            if (job->isWritten && !job->isCancelled) {
                std::error_code failure = unzip::injected(DiskChange::Write, job->temporaryPath);
                if (!failure) {
                    failure = unzip::writeAll(job->file, piece.data(), piece.size(), job->temporaryPath);
                } else {
                    noteWriteFailure(failure, job->temporaryPath);
                }
                if (failure) {
                    job->writeFailure = failure;
                    job->isWritten = false;
                }
            }
            return !job->isCancelled && job->isWritten;
        };
        transfer.onProgress = [this, job](std::int64_t received, std::int64_t total) {
            job->total = total;
            job->received = received;
            if (!job->isProgressPosted.exchange(true)) {
                post(job, [job](Core& core) { core.reportProgress(*job); });
            }
        };
        // The content is synced here, so that the main thread does not wait for the disk.
        transfer.onDone = [this, job](const Transfer::Result& result) {
            std::string error = job->isWritten
                                    ? result.error
                                    : "cannot write " + job->temporaryPath + ": " + job->writeFailure.message();
            if (const std::error_code unsynced = error.empty() && !job->isCancelled
                                                     ? syncedContent(job->file, job->temporaryPath)
                                                     : std::error_code()) {
                error = "cannot sync " + job->temporaryPath + ": " + unsynced.message();
            }
            postEnd(job, error, job->isWritten && result.isTimedOut);
        };
        return transfer;
    }

    void reportProgress(Job& job) const {
        job.isProgressPosted = false;
        m_callbacks.onProgress(job.task, job.received, job.total);
    }

    // The lock moves with the file to its path, and on to the owner with its descriptor. Its folder is synced before
    // the owner is told.
    void finish(const JobPointer& job, std::string error, bool isTimedOut) {
        std::erase(m_running, job);
        FileUtils* files = FileUtils::getInstance();
        if (error.empty() && !files->renameFile(job->temporaryPath, job->task.storagePath)) {
            error = "cannot replace " + job->task.storagePath;
        }
        if (error.empty()) {
            syncFolderOf(job->task.storagePath);
            m_callbacks.onSuccess(job->task, Descriptor(std::exchange(job->file, -1)));
        } else {
            files->removeFile(job->temporaryPath);
            // Each attempt's cause, unless the owner logs it; without the query, which may carry a login code.
            if (const std::string& url = job->task.url; m_options.logsFailures) {
                log("cannot download %s: %s", url.substr(0, url.find('?')).c_str(), error.c_str());
            }
            (isTimedOut && m_callbacks.onTimedOut ? m_callbacks.onTimedOut : m_callbacks.onError)(job->task, error);
        }
        job->closeFile();
        startWaiting();
    }

    // A folder that cannot be synced leaves the file in place, with a line, as it leaves a replaced record.
    static void syncFolderOf(const std::string& path) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (const std::error_code unsynced = unzip::synced(folder)) {
            log("%s is downloaded, but its folder %s cannot be synced: %s; a power cut may take it back", path.c_str(),
                folder.c_str(), unsynced.message().c_str());
        }
    }

    Options m_options;
    Callbacks m_callbacks;
    std::deque<DownloadTask> m_waiting;
    std::vector<JobPointer> m_running;
    std::optional<TransferLoop> m_loop;  // started by the first task; last, so that its thread ends first
};

Downloader::Downloader(Options options, Callbacks callbacks)
    : m_core(std::make_shared<Core>(std::move(options), std::move(callbacks))) {}

Downloader::~Downloader() {
    cancelAll();
}

void Downloader::download(DownloadTask task) {
    m_core->add(std::move(task));
}

void Downloader::cancelAll() {
    m_core->cancelIf([](const DownloadTask&) { return true; });
}

}  // namespace morva
