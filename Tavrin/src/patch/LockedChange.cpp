#include "Tavrin/patch/LockedChange.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

namespace Tavrin {
namespace {

constexpr char kTryKey[] = "take the lock";
constexpr float kEveryFrame = 0;

morva::Scheduler& Frames() {
    return morva::Director::getInstance().getScheduler();
}

void UseUp(const std::string& path) {
    morva::FileUtils::getInstance()->removeFile(path);
}

// Whether the file at the path is the one held, as this program's own; if not, the cause says why.
bool IsHeldAt(const morva::Descriptor& held, const std::string& path, std::string& cause) {
    cause = "it is not open";
    return held.isOpen() && morva::holdAsOwn(held.get(), path, cause);
}

// The first step under the lock, before any record is read or changed: while what a killed unpack moved is not put
// back, its module's files hold neither copy whole, and would be judged not installed. Empty when none stays; else why,
// after the lines that the undo gave.
std::string LeftUnpacksUndone(const morva::UnpackLock& lock) {
    if (morva::undoUnfinishedUnpacks(lock.place())) {
        return {};
    }
    return "what an unpack that did not end left in " + lock.place().string() + " cannot be undone now";
}

}  // namespace

// The install under way ends with its work: its thread touches this no more, and its post finds the job gone.
LockedChange::~LockedChange() {
    Frames().unscheduleAll(this);
    if (m_worker.joinable()) {
        m_worker.join();
    }
    if (m_job && m_job->arrival) {
        UseUp(m_job->arrival->task.storagePath);
    }
    m_job.reset();
    Drop();
}

void LockedChange::Arrive(const morva::DownloadTask& task, morva::Descriptor held) {
    if (const auto old = m_arrivals.find(task.identifier);
        old != m_arrivals.end() && old->second.task.storagePath != task.storagePath) {
        UseUp(old->second.task.storagePath);
    }
    if (std::string cause; !IsHeldAt(held, task.storagePath, cause)) {
        morva::log("cannot hold the download %s until it is installed: %s; it is downloaded again",
                   task.storagePath.c_str(), cause.c_str());
        m_arrivals.erase(task.identifier);
        return;
    }
    m_arrivals.insert_or_assign(task.identifier, Arrival{.task = task, .held = std::move(held)});
}

void LockedChange::Drop(const std::vector<std::string>& kept) {
    for (auto entry = m_arrivals.begin(); entry != m_arrivals.end();) {
        if (std::ranges::find(kept, entry->first) != kept.end()) {
            ++entry;
            continue;
        }
        UseUp(entry->second.task.storagePath);
        entry = m_arrivals.erase(entry);
    }
}

void LockedChange::Install(Work work, Then then, std::function<void()> done) {
    m_work = std::move(work);
    m_then = std::move(then);
    m_done = std::move(done);
    InstallNext();
}

void LockedChange::Run(std::function<bool()> work, std::function<void(bool)> then) {
    Start(std::make_shared<Job>(
        Job{.owner = this, .work = std::move(work), .then = std::move(then), .lock = std::move(m_lock.value())}));
}

// The lock passes to the job's thread, and back to the main thread with its answer.
void LockedChange::Start(std::shared_ptr<Job> job) {
    m_lock.reset();
    m_job = std::move(job);
    m_worker = std::thread([job = m_job] {
        job->lock.passToThisThread();
        try {
            job->answer = job->work();
        } catch (const std::exception& error) {
            morva::log("cannot change the content: %s", error.what());
        }
        morva::performOnMainThread([weak = std::weak_ptr(job)] {
            if (const std::shared_ptr<Job> posted = weak.lock()) {
                posted->owner->Finished(posted);
            }
        });
    });
}

void LockedChange::Finished(const std::shared_ptr<Job>& job) {
    m_worker.join();
    job->lock.passToThisThread();
    if (job->arrival) {
        UseUp(job->arrival->task.storagePath);
    }
    const std::shared_ptr<Job> ended = std::exchange(m_job, {});
    if (ended->isEnded) {
        return;  // and the lock goes with the job
    }
    m_lock.emplace(std::move(ended->lock));
    ended->then(ended->answer);
}

void LockedChange::InstallNext() {
    if (m_arrivals.empty()) {
        const std::function<void()> done = std::exchange(m_done, {});
        EndInstall();
        return done();
    }
    auto first = m_arrivals.begin();
    const morva::DownloadTask task = first->second.task;
    auto job = std::make_shared<Job>(Job{.owner = this,
                                         .work = [work = m_work, task] { return work(task); },
                                         .then = std::bind_front(&LockedChange::Installed, this, task),
                                         .lock = std::move(m_lock.value()),
                                         .arrival = std::move(first->second)});
    m_arrivals.erase(first);
    Start(std::move(job));
}

void LockedChange::Installed(const morva::DownloadTask& task, bool isInstalled) {
    const Then then = m_then;  // which may let go, and with that forget its own
    const bool goesOn = then(task, isInstalled);
    if (!m_then) {
        return;  // `then` let go
    }
    if (goesOn) {
        return InstallNext();
    }
    const std::function<void()> done = std::exchange(m_done, {});
    EndInstall();
    done();
}

void LockedChange::EndInstall() {
    m_work = nullptr;
    m_then = nullptr;
    m_done = nullptr;
}

void LockedChange::DropReplaced() {
    for (auto entry = m_arrivals.begin(); entry != m_arrivals.end();) {
        const std::string& path = entry->second.task.storagePath;
        std::string cause;
        if (IsHeldAt(entry->second.held, path, cause)) {
            ++entry;
            continue;
        }
        morva::log(
            "cannot install the download %s: it is no longer held as the file that was verified: %s; it is "
            "downloaded again",
            path.c_str(), cause.c_str());
        entry = m_arrivals.erase(entry);
    }
}

void LockedChange::Take(std::function<void()> change, Refused refused) {
    LetGo();
    m_change = std::move(change);
    m_refused = std::move(refused);
    m_awaitedSince = std::chrono::steady_clock::now();
    Try();
}

void LockedChange::Try() {
    try {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  m_awaitedSince.value());
        if (auto lock = morva::UnpackLock::tryToTake(morva::FileUtils::getInstance()->getWritablePath(), waited)) {
            m_lock.emplace(std::move(*lock));
        }
    } catch (const std::runtime_error& error) {
        morva::log("cannot update the content: %s; it stays as it is for a later start", error.what());
        const Refused refused = std::exchange(m_refused, {});
        LetGo();
        return refused(error.what());
    }
    if (m_lock) {
        Frames().unschedule(this, kTryKey);
        m_awaitedSince.reset();
        if (const std::string left = LeftUnpacksUndone(*m_lock); !left.empty()) {
            morva::log("cannot update the content: %s; it stays as it is for a later start", left.c_str());
            const Refused refused = std::exchange(m_refused, {});
            LetGo();
            return refused(left);
        }
        m_refused = nullptr;
        DropReplaced();
        return std::exchange(m_change, {})();
    }
    if (!Frames().isScheduled(this, kTryKey)) {
        Frames().schedule(this, kTryKey, kEveryFrame, [this](float) { Try(); });
    }
}

std::optional<morva::UnpackLock> LockedChange::TakeAtOnce(const std::string& operation) {
    std::string cause = "another program holds the lock of the unpacks";
    try {
        if (auto lock = morva::UnpackLock::tryToTake(morva::FileUtils::getInstance()->getWritablePath(),
                                                     std::chrono::milliseconds(0))) {
            return lock;
        }
    } catch (const std::runtime_error& error) {
        cause = error.what();
    }
    morva::log("cannot %s now: %s; it is left for a later call", operation.c_str(), cause.c_str());
    return std::nullopt;
}

void LockedChange::LetGo() {
    Frames().unschedule(this, kTryKey);
    m_awaitedSince.reset();
    m_change = nullptr;
    m_refused = nullptr;
    m_lock.reset();
    if (m_job) {
        m_job->isEnded = true;
    }
    EndInstall();
}

}  // namespace Tavrin
