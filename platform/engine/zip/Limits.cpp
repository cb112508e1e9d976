#include "platform/engine/zip/Limits.h"

#include <cstdint>
#include <string>

#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/engine/Settings.h"
#include "platform/engine/zip/DiskChanges.h"

namespace morva {
namespace {

constexpr char kMaxBytesSetting[] = "unpack.maxBytes";
constexpr std::int64_t kDefaultMaxBytes = std::int64_t{4} << 30;
constexpr char kMaxEntriesSetting[] = "unpack.maxEntries";
constexpr std::int64_t kDefaultMaxEntries = 100'000;
constexpr char kMaxFoldersSetting[] = "unpack.maxFolders";
constexpr std::int64_t kDefaultMaxFolders = 100'000;
constexpr char kMaxDepthSetting[] = "unpack.maxDepth";
constexpr std::int64_t kDefaultMaxDepth = 64;
// What POSIX promises at least, for a file system that does not say.
constexpr std::size_t kFallbackStep = 255;
constexpr std::size_t kFallbackPath = 4096;
// Of an entry's name in a line.
constexpr std::size_t kQuotedBytes = 80;

}  // namespace

UnpackLimits UnpackLimits::fromSettings() {
    return {.maxEntries = static_cast<std::uint64_t>(Settings::number(kMaxEntriesSetting, kDefaultMaxEntries)),
            .maxBytes = static_cast<std::uint64_t>(Settings::number(kMaxBytesSetting, kDefaultMaxBytes)),
            .maxFolders = static_cast<std::uint64_t>(Settings::number(kMaxFoldersSetting, kDefaultMaxFolders))};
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
    if (size.folders > limits.maxFolders) {
        return "it makes " + std::to_string(size.folders) + " folders, more than the limit of " +
               std::to_string(limits.maxFolders);
    }
    if (!disk) {
        return {};
    }
    // Each file and each folder takes whole blocks.
    std::uint64_t blocks = 0;
    std::uint64_t needed = 0;
    if (__builtin_add_overflow(size.entries, size.folders, &blocks) ||
        __builtin_mul_overflow(blocks, disk->blockBytes, &needed) ||
        __builtin_add_overflow(needed, size.declaredBytes, &needed) ||
        __builtin_add_overflow(needed, kUnpackSpareBytes, &needed) || needed > disk->freeBytes) {
        return "its entries take " + std::to_string(size.declaredBytes) + " bytes and, with the " +
               std::to_string(size.folders) + " folders that it makes, a block of " + std::to_string(disk->blockBytes) +
               " bytes each, and the disk has " + std::to_string(disk->freeBytes) + " free, of which it leaves " +
               std::to_string(kUnpackSpareBytes);
    }
    return {};
}

}  // namespace morva

namespace morva::unzip {

namespace {

std::size_t configured(const std::filesystem::path& folder, int name, std::size_t fallback) {
    const long value = ::pathconf(folder.c_str(), name);
    return value > 0 ? static_cast<std::size_t>(value) : fallback;
}

std::string quoted(std::string_view entry) {
    return "\"" + std::string(entry.substr(0, kQuotedBytes)) + (entry.size() > kQuotedBytes ? "...\"" : "\"");
}

}  // namespace

PathLimits PathLimits::of(const std::filesystem::path& folder) {
    return {.longestStep = configured(folder, _PC_NAME_MAX, kFallbackStep),
            .longestPath = configured(folder, _PC_PATH_MAX, kFallbackPath),
            .deepest = static_cast<std::size_t>(Settings::number(kMaxDepthSetting, kDefaultMaxDepth, 1 << 20))};
}

std::string pathRefusal(std::string_view entry, const std::filesystem::path& relative, std::size_t folderBytes,
                        const PathLimits& limits) {
    std::size_t depth = 0;
    for (const std::filesystem::path& step : relative) {
        if (step.native().size() > limits.longestStep) {
            return "the entry " + quoted(entry) + " has a step of " + std::to_string(step.native().size()) +
                   " bytes, longer than the " + std::to_string(limits.longestStep) + " of a name on its disk";
        }
        ++depth;
    }
    if (depth > limits.deepest) {
        return "the entry " + quoted(entry) + " lies " + std::to_string(depth) +
               " steps deep, more than the limit of " + std::to_string(limits.deepest);
    }
    // The folder, a "/" and the path, and the NUL that ends them.
    if (const std::size_t bytes = folderBytes + 1 + relative.native().size(); bytes >= limits.longestPath) {
        return "the entry " + quoted(entry) + " makes a path of " + std::to_string(bytes) + " bytes, longer than the " +
               std::to_string(limits.longestPath - 1) + " of a path on its disk";
    }
    return {};
}

DiskRoom roomOf(const std::filesystem::path& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) {
        fail("cannot look at the disk of " + folder.string(), lastError());
    }
    return {.freeBytes = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize, .blockBytes = disk.f_frsize};
}

}  // namespace morva::unzip
