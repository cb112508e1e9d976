#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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

// The archive's end record (of an archive without a comment) counting `classic` entries, with a zip64 record before it
// that counts `zip64` when one is given, while its directory holds what it held. The end record then has `comment`.
inline std::string WithEndRecords(std::string archive, std::uint16_t classic, std::optional<std::uint64_t> zip64,
                                  std::string_view comment = {}) {
    constexpr std::size_t kEndBytes = 22;
    constexpr std::size_t kEntriesAt = 8;  // on this disk, and in all, each of 16 bits
    constexpr std::size_t kCommentBytesAt = 20;
    std::string end = archive.substr(archive.size() - kEndBytes);
    archive.resize(archive.size() - kEndBytes);
    std::string counts;
    PutLittleEndian(counts, classic);
    PutLittleEndian(counts, classic);
    end.replace(kEntriesAt, counts.size(), counts);
    std::string commentBytes;
    PutLittleEndian(commentBytes, static_cast<std::uint16_t>(comment.size()));
    end.replace(kCommentBytesAt, commentBytes.size(), commentBytes);
    end += comment;
    if (zip64) {
        const auto at = static_cast<std::uint64_t>(archive.size());
        std::string end64;
        PutLittleEndian<std::uint32_t>(end64, 0x06064b50);
        PutLittleEndian<std::uint64_t>(end64, 44);  // the size of what follows
        PutLittleEndian<std::uint16_t>(end64, 45);
        PutLittleEndian<std::uint16_t>(end64, 45);
        PutLittleEndian<std::uint32_t>(end64, 0);
        PutLittleEndian<std::uint32_t>(end64, 0);
        PutLittleEndian(end64, *zip64);
        PutLittleEndian(end64, *zip64);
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

// A comment of that many bytes that puts its end record `fromEdge` bytes after the start of the span of the archive's
// end in which a reader looks for the end record: the longest comment puts it at the very start of that span.
inline std::string EdgeComment(std::size_t fromEdge) {
    constexpr std::size_t kLongestComment = 0xFFFF;
    return std::string(kLongestComment - fromEdge, '\0');
}

// A comment that holds a false end record, counting `entries` of the directory of `archive` (which has no comment of
// its own), with bytes on either side.
inline std::string CommentWithFalseEndRecord(const std::string& archive, std::uint16_t entries) {
    constexpr std::size_t kEndBytes = 22;
    std::string end = archive.substr(archive.size() - kEndBytes);
    std::string counts;
    PutLittleEndian(counts, entries);
    PutLittleEndian(counts, entries);
    end.replace(8, counts.size(), counts);
    return "before " + end + " after";
}

// The archive's end records declaring that many entries, as an honest archive does: in the zip64 form past 65,534.
inline std::string WithDeclaredEntries(std::string archive, std::uint64_t entries) {
    constexpr std::uint16_t kInZip64 = 0xFFFF;
    return entries >= kInZip64 ? WithEndRecords(std::move(archive), kInZip64, entries)
                               : WithEndRecords(std::move(archive), static_cast<std::uint16_t>(entries), std::nullopt);
}

// An archive of that many empty files, each named by its number, built without the zip library, which takes far longer
// for many. Its end records count them as WithDeclaredEntries does.
inline std::string EmptyEntries(std::uint32_t count) {
    std::string files;
    std::string directory;
    for (std::uint32_t index = 0; index < count; ++index) {
        const std::string name = std::to_string(index);
        const auto at = static_cast<std::uint32_t>(files.size());
        PutLittleEndian<std::uint32_t>(files, 0x04034b50);
        PutLittleEndian<std::uint16_t>(files, 20);  // the version needed
        files.append(20, '\0');                     // flags, method, time, date, checksum and sizes
        PutLittleEndian(files, static_cast<std::uint16_t>(name.size()));
        PutLittleEndian<std::uint16_t>(files, 0);  // no extra field
        files += name;
        PutLittleEndian<std::uint32_t>(directory, 0x02014b50);
        PutLittleEndian<std::uint16_t>(directory, 20);  // made by
        PutLittleEndian<std::uint16_t>(directory, 20);  // needed
        directory.append(20, '\0');
        PutLittleEndian(directory, static_cast<std::uint16_t>(name.size()));
        directory.append(12, '\0');  // extra, comment, disk, attributes
        PutLittleEndian(directory, at);
        directory += name;
    }
    std::string end;
    PutLittleEndian<std::uint32_t>(end, 0x06054b50);
    end.append(8, '\0');  // disks and counts, which WithDeclaredEntries writes
    PutLittleEndian(end, static_cast<std::uint32_t>(directory.size()));
    PutLittleEndian(end, static_cast<std::uint32_t>(files.size()));
    PutLittleEndian<std::uint16_t>(end, 0);
    return WithDeclaredEntries(files + directory + end, count);
}

}  // namespace test
