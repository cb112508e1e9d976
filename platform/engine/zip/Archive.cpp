#include "platform/engine/zip/Archive.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <stdexcept>

#include <fcntl.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/zip/DiskChanges.h"
#include "platform/engine/zip/Names.h"

namespace morva::unzip {
namespace {

namespace fs = std::filesystem;

// The archive's end record, which tells how many entries its directory holds, and its zip64 form for more than 65,534.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kEndEntriesAt = 10;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint32_t kLocatorSignature = 0x07064b50;
constexpr std::size_t kLocatorBytes = 20;
constexpr std::size_t kLocatorEndAt = 8;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::size_t kEnd64EntriesAt = 32;
constexpr std::size_t kEnd64Bytes = kEnd64EntriesAt + sizeof(std::uint64_t);

template <typename Number>
Number littleEndian(const std::string& bytes, std::size_t at) {
    Number value = 0;
    for (std::size_t each = sizeof(Number); each-- > 0;) {
        value = static_cast<Number>(value << 8U) | static_cast<unsigned char>(bytes[at + each]);
    }
    return value;
}

std::string bytesAt(std::ifstream& file, std::uint64_t at, std::size_t size) {
    std::string bytes(size, '\0');
    file.clear();
    file.seekg(static_cast<std::streamoff>(at));
    file.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

// The most entries that any end record at the archive's end declares, as the zip library reads it: from the zip64
// record whenever its locator stands before the end record, whatever the end record's own count says; 0 when none can
// be read, which the opening then reports. The library looks for the end record in the longest span that it and its
// comment can take, and for the locator before it, so the bytes read are as many more as the locator takes. Each end
// record in that span counts, a false one in another's comment as well, for the library may read the directory of each.
std::uint64_t mostDeclaredEntries(const fs::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    if (size < static_cast<std::streamoff>(kEndRecordBytes)) {
        return 0;
    }
    const auto fileBytes = static_cast<std::uint64_t>(size);
    const std::uint64_t endsFrom = fileBytes - std::min<std::uint64_t>(fileBytes, kEndRecordBytes + kLongestComment);
    const std::uint64_t tailAt = endsFrom - std::min<std::uint64_t>(endsFrom, kLocatorBytes);
    const std::string tail = bytesAt(file, tailAt, static_cast<std::size_t>(fileBytes - tailAt));
    std::uint64_t most = 0;
    for (auto at = static_cast<std::size_t>(endsFrom - tailAt); at + kEndRecordBytes <= tail.size(); ++at) {
        if (littleEndian<std::uint32_t>(tail, at) != kEndSignature) {
            continue;
        }
        std::uint64_t entries = littleEndian<std::uint16_t>(tail, at + kEndEntriesAt);
        if (at >= kLocatorBytes && littleEndian<std::uint32_t>(tail, at - kLocatorBytes) == kLocatorSignature) {
            const std::string end64 =
                bytesAt(file, littleEndian<std::uint64_t>(tail, at - kLocatorBytes + kLocatorEndAt), kEnd64Bytes);
            if (end64.size() == kEnd64Bytes && littleEndian<std::uint32_t>(end64, 0) == kEnd64Signature) {
                entries = littleEndian<std::uint64_t>(end64, kEnd64EntriesAt);
            }
        }
        most = std::max(most, entries);
    }
    return most;
}

}  // namespace

Archive openArchive(const fs::path& path) {
    if (const std::string refusal =
            unpackRefusal({.entries = mostDeclaredEntries(path)}, UnpackLimits::fromSettings(), {});
        !refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    int code = 0;
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &code), &zip_discard);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string cause = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error(cause);
    }
    return archive;
}

Contents checkedContents(zip_t* archive) {
    Contents contents;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    contents.size.entries = static_cast<std::uint64_t>(std::max<zip_int64_t>(count, 0));
    if (const std::string refusal = unpackRefusal(contents.size, UnpackLimits::fromSettings(), {}); !refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (!name || zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
            throw std::runtime_error(zip_strerror(archive));
        }
        const std::string& added = contents.names.emplace_back(name);
        if (added != "./" && !staysInsideFolder(added)) {
            throw std::runtime_error("the entry \"" + added + "\" leaves the folder");
        }
        if (hasReservedStep(added)) {
            throw std::runtime_error("the entry \"" + added + "\" is named as a staging folder or a temporary");
        }
        contents.sizes.push_back(stat.size);
        contents.size.declaredBytes =
            stat.size > std::numeric_limits<std::uint64_t>::max() - contents.size.declaredBytes
                ? std::numeric_limits<std::uint64_t>::max()
                : contents.size.declaredBytes + stat.size;
    }
    return contents;
}

void copyEntry(zip_t* archive, std::size_t index, const std::string& name, std::uint64_t declared,
               const fs::path& target) {
    check(injected(DiskChange::Write, target), "cannot write " + target.string());
    const Entry entry(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!entry) {
        throw std::runtime_error(zip_strerror(archive));
    }
    const Descriptor file(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen()) {
        fail("cannot create " + target.string(), lastError());
    }
    std::array<char, kChunkBytes> chunk;
    std::uint64_t written = 0;
    while (const zip_int64_t size = zip_fread(entry.get(), chunk.data(), chunk.size())) {
        if (size < 0) {
            throw std::runtime_error(zip_file_strerror(entry.get()));
        }
        written += static_cast<std::uint64_t>(size);
        if (written > declared) {
            throw std::runtime_error("the entry \"" + name + "\" holds more than the " + std::to_string(declared) +
                                     " bytes that it declares");
        }
        check(writeAll(file.get(), chunk.data(), static_cast<std::size_t>(size), target),
              "cannot write " + target.string());
    }
}

}  // namespace morva::unzip
