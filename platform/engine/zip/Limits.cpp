#include "platform/engine/zip/Limits.h"

#include <cstdint>
#include <string>

#include <sys/statvfs.h>

#include "platform/engine/Settings.h"
#include "platform/engine/zip/DiskChanges.h"

namespace morva {
namespace {

constexpr char kMaxBytesSetting[] = "unpack.maxBytes";
constexpr std::int64_t kDefaultMaxBytes = std::int64_t{4} << 30;
constexpr char kMaxEntriesSetting[] = "unpack.maxEntries";
constexpr std::int64_t kDefaultMaxEntries = 100'000;

}  // namespace

UnpackLimits UnpackLimits::fromSettings() {
    return {.maxEntries = static_cast<std::uint64_t>(Settings::number(kMaxEntriesSetting, kDefaultMaxEntries)),
            .maxBytes = static_cast<std::uint64_t>(Settings::number(kMaxBytesSetting, kDefaultMaxBytes))};
}

std::string unpackRefusal(const UnpackSize& size, const UnpackLimits& limits, const std::optional<DiskRoom>& disk) {
    if (size.entries > limits.maxEntries) {
        return "it holds " + std::to_string(size.entries) + " entries, more than the limit of " +
               std::to_string(limits.maxEntries);
    }
    if (size.declaredBytes > limits.maxBytes) {
        return "its entries declare " + std::to_string(size.declaredBytes) + " bytes, more than the limit of " +
               std::to_string(limits.maxBytes);
    }
    if (!disk) {
        return {};
    }
    // Each file takes whole blocks.
    std::uint64_t needed = 0;
    if (__builtin_mul_overflow(size.entries, disk->blockBytes, &needed) ||
        __builtin_add_overflow(needed, size.declaredBytes, &needed) ||
        __builtin_add_overflow(needed, kUnpackSpareBytes, &needed) || needed > disk->freeBytes) {
        return "its entries take " + std::to_string(size.declaredBytes) + " bytes and the disk has " +
               std::to_string(disk->freeBytes) + " free, of which it leaves " + std::to_string(kUnpackSpareBytes);
    }
    return {};
}

}  // namespace morva

namespace morva::unzip {

DiskRoom roomOf(const std::filesystem::path& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) {
        fail("cannot look at the disk of " + folder.string(), lastError());
    }
    return {.freeBytes = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize, .blockBytes = disk.f_frsize};
}

}  // namespace morva::unzip
