#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "desktop/servers/ZipArchive.h"

namespace test {

using desktop::MakeZip;

// Short and without repeats, so that an archive stores it as it is.
inline constexpr char kStoredAsItIs[] = "Qz8#vK2!mW5^";

// The archive with the first byte of an entry's content changed, so that the entry fails its checksum. The content
// must be stored as it is, as kStoredAsItIs is.
inline std::string WithBadChecksum(std::string archive, std::string_view content) {
    const std::size_t at = archive.find(content);
    if (content.empty() || at == std::string::npos) {
        throw std::invalid_argument("the archive does not store \"" + std::string(content) + "\" as it is");
    }
    archive[at] = static_cast<char>(~archive[at]);
    return archive;
}

}  // namespace test
