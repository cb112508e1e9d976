#include "platform/engine/Zip.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <zip.h>

#include "platform/engine/FileUtils.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using Entry = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

constexpr char kStagingPattern[] = ".unzip-XXXXXX";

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

// What one extraction has changed in the folder, so that a failure can put it back as it was. Its staging folder
// holds the unpacked files until they move into place, and the files they replace until the extraction is kept.
class Journal {
public:
    Journal() = default;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal() {
        std::error_code ignored;
        if (!m_isKept) {
            undo();
        }
        if (!m_staging.empty()) {
            fs::remove_all(m_staging, ignored);
        }
        if (!m_isKept) {
            // Last, since the staging folder lies in the first of them.
            for (auto created = m_folders.rbegin(); created != m_folders.rend(); ++created) {
                fs::remove(*created, ignored);
            }
        }
    }

    // Inside the folder, so that every move stays on one disk.
    const fs::path& stage(const fs::path& folder) {
        std::string pattern = (folder / kStagingPattern).string();
        if (!::mkdtemp(pattern.data())) {
            throw std::system_error(errno, std::generic_category(), "cannot create a folder in " + folder.string());
        }
        return m_staging = pattern;
    }

    void makeFolders(const fs::path& folder) {
        std::vector<fs::path> missing;
        fs::path standing = folder;
        for (; !standing.empty() && !fs::exists(fs::symlink_status(standing)); standing = standing.parent_path()) {
            missing.push_back(standing);
        }
        if (!standing.empty() && !fs::is_directory(standing)) {
            throw std::runtime_error("a file stands where the folder " + standing.string() + " must go");
        }
        for (auto step = missing.rbegin(); step != missing.rend(); ++step) {
            if (fs::create_directory(*step)) {
                m_folders.push_back(*step);
            }
        }
    }

    // The file that stood there waits in the staging folder under `aside`.
    void place(const fs::path& staged, const fs::path& target, const fs::path& aside) {
        const fs::file_status standing = fs::symlink_status(target);
        if (fs::is_directory(standing)) {
            throw std::runtime_error("a folder stands where the file " + target.string() + " must go");
        }
        Change change{.path = target};
        if (fs::exists(standing)) {
            fs::rename(target, aside);
            change.aside = aside;
        }
        m_changes.push_back(change);
        fs::rename(staged, target);
    }

    void keep() { m_isKept = true; }

private:
    // A placed file and what it replaced.
    struct Change {
        fs::path path;
        fs::path aside;
    };

    void undo() {
        std::error_code ignored;
        for (auto change = m_changes.rbegin(); change != m_changes.rend(); ++change) {
            if (change->aside.empty()) {
                fs::remove(change->path, ignored);
            } else {
                fs::rename(change->aside, change->path, ignored);
            }
        }
    }

    std::vector<Change> m_changes;
    std::vector<fs::path> m_folders;
    fs::path m_staging;
    bool m_isKept = false;
};

}  // namespace

void extractZip(const fs::path& archive, const fs::path& folder) {
    const Archive opened = openArchive(archive);
    const std::vector<std::string> names = checkedNames(opened.get());
    Journal journal;
    journal.makeFolders(folder);
    const fs::path staging = journal.stage(folder);
    for (std::size_t index = 0; index < names.size(); ++index) {
        if (fs::path(names[index]).has_filename()) {
            copyEntry(opened.get(), index, staging / std::to_string(index));
        }
    }
    for (std::size_t index = 0; index < names.size(); ++index) {
        const fs::path target = (folder / names[index]).lexically_normal();
        journal.makeFolders(target.parent_path());
        if (target.has_filename()) {
            const std::string staged = std::to_string(index);
            journal.place(staging / staged, target, staging / (staged + ".old"));
        }
    }
    journal.keep();
}

}  // namespace morva
