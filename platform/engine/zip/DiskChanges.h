#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/engine/OwnFile.h"
#include "platform/engine/Zip.h"

// What the files of the unpack share, in namespace morva::unzip: the changes that it makes on the disk, each through
// the fault hook, and the hook of its steps.
namespace morva::unzip {

void reachStep(std::size_t step);

std::error_code lastError();
// Of an lstat that failed: nothing can stand at a path that is missing, lies through a file, or is too long.
bool cannotExist(int error);
[[noreturn]] void fail(const std::string& what, std::error_code error);
void check(std::error_code error, const std::string& what);

std::error_code injected(DiskChange change, const std::filesystem::path& path, const std::filesystem::path& to = {});
std::error_code renamed(const std::filesystem::path& from, const std::filesystem::path& to);
std::error_code linked(const std::filesystem::path& from, const std::filesystem::path& to);
std::error_code removed(const std::filesystem::path& path);
// A file's content, or a folder's names.
std::error_code synced(const std::filesystem::path& path);
// All that has been written to the disk that the path lies on: for many files, far cheaper than a sync of each.
std::error_code syncedDisk(const std::filesystem::path& path);
// The file is the descriptor's, which the disk's fill is told of.
std::error_code writeAll(int descriptor, const char* bytes, std::size_t size, const std::filesystem::path& file);

// Whether something stands at the path, without following a link: not when it lies through a file or is too long to
// be made; nullopt with the cause when that cannot be told.
std::optional<bool> isPresent(const std::filesystem::path& path, std::error_code& cause);
// A file that the unpack wrote for itself, such as its plan, within `bound` bytes: opened without following a link and
// without waiting for a FIFO, and checked on its descriptor to be a regular file, through the hook (DiskChange::Read),
// whose error makes it Failed.
OwnFile readWhole(const std::filesystem::path& path, std::uint64_t bound);

}  // namespace morva::unzip
