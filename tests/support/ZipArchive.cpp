/*
 * Builds a zip through libzip in a temporary folder and returns its bytes.
 */
#include "tests/support/ZipArchive.h"

#include <zip.h>

#include "tests/support/TempFolder.h"

namespace test {

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    const TempFolder folder;
    zip_t* archive = zip_open(folder.Path("made.zip").c_str(), ZIP_CREATE, nullptr);
    for (const auto& [name, content] : entries) {
        zip_file_add(archive, name.c_str(), zip_source_buffer(archive, content.data(), content.size(), 0), 0);
    }
    // libzip reads the buffers and writes the file only here, so the entries must live until then
    // and the read must follow.
    zip_close(archive);
    return folder.Read("made.zip");
}

}  // namespace test
