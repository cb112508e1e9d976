/*
 * Builds a zip archive in memory with libzip: the entries are written to a growable buffer, which
 * is read back as the result once the archive is closed.
 */
#include "desktop/servers/ZipArchive.h"

#include <memory>
#include <stdexcept>

#include <zip.h>

namespace desktop {
namespace {

constexpr zip_uint16_t kEarliestDosDate = 0x21;  // 1 January 1980

}  // namespace

std::string MakeZip(const ZipEntries& entries) {
    const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> memory(
        zip_source_buffer_create(nullptr, 0, 0, nullptr), &zip_source_free);
    zip_t* archive = zip_open_from_source(memory.get(), ZIP_TRUNCATE, nullptr);
    zip_source_keep(memory.get());  // closing the archive would free it
    for (const auto& [name, content] : entries) {
        // This refers to the content without copying it, and libzip reads it in zip_close(), so
        // `entries` must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
        // A duplicate name ends here too, as no overwrite flag is given. After a failed add the
        // source is still the caller's to free.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add \"" + name + "\" to an archive");
        }
        zip_file_set_dostime(archive, index, 0, kEarliestDosDate, 0);
    }
    zip_close(archive);

    zip_stat_t facts{};
    zip_source_stat(memory.get(), &facts);
    std::string bytes(facts.size, '\0');
    zip_source_open(memory.get());
    zip_source_read(memory.get(), bytes.data(), bytes.size());
    zip_source_close(memory.get());
    return bytes;
}

}  // namespace desktop
