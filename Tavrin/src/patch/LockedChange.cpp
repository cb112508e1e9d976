#include "Tavrin/patch/LockedChange.h"

#include <algorithm>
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

}  // namespace

LockedChange::~LockedChange() {
    Frames().unscheduleAll(this);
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

void LockedChange::Install(const std::function<bool(const morva::DownloadTask&)>& install) {
    while (!m_arrivals.empty()) {
        auto arrival = m_arrivals.begin();
        const morva::DownloadTask task = arrival->second.task;
        const bool goesOn = install(task);
        // `install` may have dropped it already.
        if (arrival = m_arrivals.find(task.identifier); arrival != m_arrivals.end()) {
            UseUp(arrival->second.task.storagePath);
            m_arrivals.erase(arrival);
        }
        if (!goesOn) {
            return;
        }
    }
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
}

}  // namespace Tavrin
