#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Descriptor.h"

namespace morva {

struct DownloadTask {
    std::string url;
    std::string storagePath;
    std::string identifier;
};

// Downloads to files, a limited number at a time. A download ends as timed out when its rate stays below the floor of
// RateFloor::forDownloads(), and fails when its body is longer than "download.maxFileBytes" of settings.json. A file
// appears at its path, whose folder is created, only when it is complete and its content synced, and its folder is
// synced before the owner is told; until then it is written beside it under a temporary's name of its own (the path,
// ".tmp-" and six characters). That file is held under an exclusive flock from
// its making until onError has returned, or, once it stands at its path, for as long as the owner keeps the descriptor
// that onSuccess hands it, so that the start's sweep of another program can tell that it is alive. Main thread only.
// The callbacks come there too, never from inside one of these calls, and may use them all.
class Downloader {
public:
    // A path beside this one that no other program picks: the path, ".tmp-" and six random characters, the form of a
    // temporary that the start's sweep takes when a run that ended left it.
    [[nodiscard]] static std::string ownPath(const std::string& path);

    struct Options {
        std::size_t maxTasks = 6;
        std::chrono::milliseconds connectTimeout = std::chrono::seconds(45);
        std::chrono::milliseconds stallTimeout = std::chrono::seconds(45);
        // "cannot download URL: CAUSE" at each failure; an owner that retries on its own may log the cause itself.
        bool logsFailures = true;

        // The simpler kind of downloader, in which no task waits for another.
        [[nodiscard]] static Options unqueued(std::chrono::milliseconds connectTimeout) {
            return {.maxTasks = SIZE_MAX, .connectTimeout = connectTimeout};
        }
        [[nodiscard]] Options withoutFailureLines() const {
            Options quiet = *this;
            quiet.logsFailures = false;
            return quiet;
        }
    };

    // A task that is not cancelled ends in exactly one call of onSuccess, onError or onTimedOut. The first three must
    // be set.
    struct Callbacks {
        // The total is 0 until it is known.
        std::function<void(const DownloadTask&, std::int64_t received, std::int64_t total)> onProgress;
        // `held`: the file at the task's path, open and held as this program's own (holdAsOwn) without a gap since it
        // was made; closed, which lets it go, unless the owner keeps it.
        std::function<void(const DownloadTask&, Descriptor held)> onSuccess;
        std::function<void(const DownloadTask&, const std::string& cause)> onError;
        // In place of onError, when set, for a task that ended at one of its times: its connection's, its stall's or
        // its rate floor's. A server that answers so slowly would hold each attempt as long again.
        std::function<void(const DownloadTask&, const std::string& cause)> onTimedOut;
    };

    Downloader(Options options, Callbacks callbacks);
    ~Downloader();

    // Cancels an unfinished task for the same path.
    void download(DownloadTask task);
    // The tasks leave no file and report nothing more.
    void cancelAll();

private:
    class Core;
    std::shared_ptr<Core> m_core;
};

}  // namespace morva
