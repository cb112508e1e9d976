/*
 * Keeps a test's files in one uniquely named folder under the system's temporary directory, which
 * lives as long as the object. Names are joined to its path as text.
 */
#include "tests/support/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

namespace test {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored)) {
        return {};
    }
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

TempFolder::TempFolder() : m_path(fs::temp_directory_path() / "pelmora-XXXXXX") {
    // mkdtemp writes the unique name over the X's in place and needs them at the end, so the slash
    // is added only afterwards.
    if (!::mkdtemp(m_path.data())) {
        throw std::system_error(errno, std::generic_category(), "cannot create " + m_path);
    }
    m_path += '/';
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempFolder::Write(std::string_view name, std::string_view bytes) const {
    const fs::path path = Path(name);
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string TempFolder::Read(std::string_view name) const {
    return ReadFile(Path(name));
}

bool TempFolder::Has(std::string_view name) const {
    return fs::exists(Path(name));
}

std::string TempFolder::Listing(std::string_view name) const {
    // The set sorts the lines, as directory iteration has no fixed order: a folder a with a file b
    // holding xy gives a/ and then a/b=xy.
    std::set<std::string> lines;
    const fs::path folder = Path(name);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().lexically_relative(folder).string();
        lines.insert(entry.is_directory() ? path + "/" : path + "=" + ReadFile(entry.path()));
    }
    std::string listing;
    for (const std::string& line : lines) {
        listing += line + "\n";
    }
    return listing;
}

}  // namespace test
