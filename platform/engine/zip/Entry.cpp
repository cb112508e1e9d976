/*
 * Reads one named entry of an archive into memory, within a bound that the caller gives. It opens
 * the archive through openArchive, so the limit on declared entries holds here too. A name that is
 * not found gives nullopt, an empty entry an empty string, and other failures throw.
 */
#include <array>
#include <stdexcept>

#include "platform/engine/ZipEntry.h"
#include "platform/engine/zip/Archive.h"

namespace morva {
namespace {

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string tooLong(std::string_view name, std::int64_t maxBytes) {
    return "the entry " + quoted(name) + " is longer than " + std::to_string(maxBytes) + " bytes";
}

std::runtime_error unreadable(std::string_view name, const char* cause) {
    return std::runtime_error("cannot read the entry " + quoted(name) + ": " + cause);
}

}  // namespace

std::optional<std::string> readZipEntry(const std::filesystem::path& archive, std::string_view name,
                                        std::int64_t maxBytes) {
    const unzip::Archive opened = unzip::openArchive(archive);
    // Copied because libzip needs a name that ends in a null, which a string_view does not
    // promise.
    const std::string entryName(name);
    const zip_int64_t index = zip_name_locate(opened.get(), entryName.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        return std::nullopt;
    }
    zip_stat_t stat;
    if (zip_stat_index(opened.get(), index, 0, &stat) != 0) {
        throw unreadable(name, zip_strerror(opened.get()));
    }
    // Refuses by the declared size before anything is unpacked, if the archive states one.
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > static_cast<zip_uint64_t>(maxBytes)) {
        throw std::runtime_error(tooLong(name, maxBytes));
    }
    const unzip::Entry entry(zip_fopen_index(opened.get(), index, 0), &zip_fclose);
    if (!entry) {
        throw unreadable(name, zip_strerror(opened.get()));
    }
    std::string bytes;
    std::array<char, unzip::kChunkBytes> chunk;
    while (const zip_int64_t size = zip_fread(entry.get(), chunk.data(), chunk.size())) {
        if (size < 0) {
            throw unreadable(name, zip_file_strerror(entry.get()));
        }
        // Counts the real bytes before they are kept: with a bound of 100,000, a first chunk of
        // 65,536 fits, and a second of 40,000 throws.
        if (static_cast<std::int64_t>(bytes.size()) + size > maxBytes) {
            throw std::runtime_error(tooLong(name, maxBytes));
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(size));
    }
    return bytes;
}

}  // namespace morva
