#include "platform/engine/FullDisk.h"

#include <atomic>
#include <cerrno>
#include <mutex>

#include <sys/stat.h>

namespace morva {
namespace {

std::atomic<bool> g_hasFilledUp = false;
std::mutex g_lock;                    // of what follows
std::optional<FilledUpDisk> g_disk;   // while g_hasFilledUp
std::optional<dev_t> g_filledDevice;  // when the disk could be told

// The disk that the file lies on, or would: that of the nearest folder above it that is there.
std::optional<dev_t> deviceOf(const std::filesystem::path& file) {
    for (std::filesystem::path at = file.parent_path(); !at.empty(); at = at.parent_path()) {
        struct stat status {};
        if (::stat(at.c_str(), &status) == 0) {
            return status.st_dev;
        }
        if (at == at.root_path()) {
            break;
        }
    }
    return std::nullopt;
}

}  // namespace

void noteWriteFailure(const std::error_code& cause, const std::filesystem::path& file) {
    if (cause == std::errc::no_space_on_device || cause == std::error_condition(EDQUOT, std::generic_category())) {
        const std::optional<dev_t> device = deviceOf(file);
        const std::scoped_lock lock(g_lock);
        g_disk = FilledUpDisk{file.parent_path().string(), cause.message()};
        g_filledDevice = device;
        g_hasFilledUp = true;
    }
}

// A write to another disk says nothing of the full one.
void noteWriteSuccess(const std::filesystem::path& file) {
    if (!g_hasFilledUp) {
        return;
    }
    const std::optional<dev_t> device = deviceOf(file);
    const std::scoped_lock lock(g_lock);
    if (!g_filledDevice || device == g_filledDevice) {
        g_hasFilledUp = false;
        g_disk.reset();
        g_filledDevice.reset();
    }
}

bool hasDiskFilledUp() {
    return g_hasFilledUp;
}

std::optional<FilledUpDisk> filledUpDisk() {
    const std::scoped_lock lock(g_lock);
    return g_disk;
}

}  // namespace morva
