#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

template <typename Number>
void PutLittleEndian(std::string& bytes, Number value) {
    for (std::size_t each = 0; each < sizeof(Number); ++each) {
        bytes.push_back(static_cast<char>((value >> (8 * each)) & 0xFF));
    }
}

// The archive's end record (of an archive without a comment) declaring that many entries, in the zip64 form past
// 65,534, while its directory holds what it held.
inline std::string WithDeclaredEntries(std::string archive, std::uint64_t entries) {
    constexpr std::size_t kEndBytes = 22;
    constexpr std::size_t kEntriesAt = 8;  // on this disk, and in all, each of 16 bits
    std::string end = archive.substr(archive.size() - kEndBytes);
    archive.resize(archive.size() - kEndBytes);
    const auto count = static_cast<std::uint16_t>(std::min<std::uint64_t>(entries, 0xFFFF));
    std::string counts;
    PutLittleEndian(counts, count);
    PutLittleEndian(counts, count);
    end.replace(kEntriesAt, counts.size(), counts);
    if (entries >= 0xFFFF) {
        const auto at = static_cast<std::uint64_t>(archive.size());
        std::string end64;
        PutLittleEndian<std::uint32_t>(end64, 0x06064b50);
        PutLittleEndian<std::uint64_t>(end64, 44);  // the size of what follows
        PutLittleEndian<std::uint16_t>(end64, 45);
        PutLittleEndian<std::uint16_t>(end64, 45);
        PutLittleEndian<std::uint32_t>(end64, 0);
        PutLittleEndian<std::uint32_t>(end64, 0);
        PutLittleEndian(end64, entries);
        PutLittleEndian(end64, entries);
        end64 += end.substr(12, 8);  // the directory's size and offset, as they were
        end64.insert(end64.size() - 4, 4, '\0');
        end64.append(4, '\0');
        PutLittleEndian<std::uint32_t>(end64, 0x07064b50);
        PutLittleEndian<std::uint32_t>(end64, 0);
        PutLittleEndian(end64, at);
        PutLittleEndian<std::uint32_t>(end64, 1);
        archive += end64;
    }
    return archive + end;
}

}  // namespace test
