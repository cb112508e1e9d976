#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <zip.h>

#include "platform/engine/Zip.h"

// The archive that an unpack reads: its end record, its names and sizes, and its entries.
namespace morva::unzip {

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using Entry = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

// What an entry is read by at a time.
inline constexpr std::size_t kChunkBytes = 64 * 1024;

// Refuses an archive whose end record declares more entries than "unpack.maxEntries" before it reads the directory,
// whose reading takes memory and time for each entry.
Archive openArchive(const std::filesystem::path& path);

struct Contents {
    std::vector<std::string> names;
    std::vector<std::uint64_t> sizes;  // as each entry declares them
    UnpackSize size;
};

Contents checkedContents(zip_t* archive);

// Stops at the size that the entry declares, so that an entry cannot write more than the checks allowed for.
void copyEntry(zip_t* archive, std::size_t index, const std::string& name, std::uint64_t declared,
               const std::filesystem::path& target);

}  // namespace morva::unzip
