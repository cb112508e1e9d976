#include "tests/support/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace test {

namespace fs = std::filesystem;

TempFolder::TempFolder() : m_path(fs::temp_directory_path() / "pelmora-XXXXXX") {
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
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string TempFolder::Read(std::string_view name) const {
    std::ifstream file(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

bool TempFolder::Has(std::string_view name) const {
    return fs::exists(Path(name));
}

}  // namespace test
