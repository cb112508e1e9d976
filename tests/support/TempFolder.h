#pragma once

#include <string>
#include <string_view>

namespace test {

// A new, empty folder that is removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in "/", followed by the name.
    [[nodiscard]] std::string Path(std::string_view name = {}) const { return m_path + std::string(name); }

    // Creates the folders on the way, and answers the file's path.
    std::string Write(std::string_view name, std::string_view bytes) const;
    // Empty when there is no such file.
    [[nodiscard]] std::string Read(std::string_view name) const;
    [[nodiscard]] bool Has(std::string_view name) const;
    // Every file and folder under the name, in order, one a line: a folder's path ends in "/", a file's is followed by
    // "=" and its bytes. For comparing a folder before and after.
    [[nodiscard]] std::string Listing(std::string_view name = {}) const;

private:
    std::string m_path;
};

}  // namespace test
