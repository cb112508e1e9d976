#include "platform/engine/Zip.h"

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <zip.h>

#include "platform/engine/FileUtils.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using Entry = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

Archive openArchive(const fs::path& path) {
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

std::vector<std::string> checkedNames(zip_t* archive) {
    std::vector<std::string> names;
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        const char* name = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        if (!name) {
            throw std::runtime_error(zip_strerror(archive));
        }
        names.emplace_back(name);
        if (names.back() != "./" && !staysInsideFolder(name)) {
            throw std::runtime_error("the entry \"" + names.back() + "\" leaves the folder");
        }
    }
    return names;
}

void copyEntry(zip_t* archive, std::size_t index, const fs::path& target) {
    const Entry entry(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!entry) {
        throw std::runtime_error(zip_strerror(archive));
    }
    std::ofstream file(target, std::ios::binary);
    std::array<char, 64 * 1024> chunk;
    while (const zip_int64_t size = zip_fread(entry.get(), chunk.data(), chunk.size())) {
        if (size < 0) {
            throw std::runtime_error(zip_file_strerror(entry.get()));
        }
        file.write(chunk.data(), size);
    }
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + target.string());
    }
}

void extractFile(zip_t* archive, std::size_t index, const fs::path& target) {
    const fs::path partial = target.string() + ".unzip";
    try {
        copyEntry(archive, index, partial);
        fs::rename(partial, target);
    } catch (const std::runtime_error&) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw;
    }
}

}  // namespace

void extractZip(const fs::path& archive, const fs::path& folder) {
    const Archive opened = openArchive(archive);
    const std::vector<std::string> names = checkedNames(opened.get());
    for (std::size_t index = 0; index < names.size(); ++index) {
        const fs::path target = folder / names[index];
        fs::create_directories(target.parent_path());
        if (target.has_filename()) {
            extractFile(opened.get(), index, target);
        }
    }
}

}  // namespace morva
