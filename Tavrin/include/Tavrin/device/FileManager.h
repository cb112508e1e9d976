#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "Tavrin/core/Component.h"

namespace Tavrin {

// Files among the resources and in the writable folder, and the saved game data. Nothing here needs the component to
// have started. The search paths are for the main thread; the rest is safe on any.
class FileManager final : public IComp, public ILuaBridge {
public:
    static constexpr int kId = CompId::FileManager;

    // Any other value throws Kelmar::Exception.
    enum class APP_FOLDER {
        Resources = 0,  // through the search paths
        Writable = 1,
    };

    // A path that is not remembered is dropped by RecoverSearchPath, at the next scene change.
    void AddSearchPath(const std::string& path, bool front, bool remember);
    void RecoverSearchPath() const;

    // The path without the writable folder at its start.
    [[nodiscard]] std::string CheckPrefix(const std::string& path) const;

    [[nodiscard]] bool IsFileExist(const std::string& path, APP_FOLDER folder) const;
    [[nodiscard]] bool IsDirectory(const std::string& path, APP_FOLDER folder) const;
    // Empty when there is no such file.
    [[nodiscard]] std::string ReadTextFile(const std::string& path, APP_FOLDER folder) const;
    [[nodiscard]] std::string ReadFile(const std::string& path, APP_FOLDER folder) const;

    // These work in the writable folder, whether or not the path begins with it.
    bool SaveFile(const std::string& path, std::string_view bytes) const;
    void RemoveFile(const std::string& path) const;
    bool createDirectory(const std::string& path) const;
    void removeDirectory(const std::string& path) const;
    // Makes the folder unless it exists, removing a file that stands in its place.
    void EnsureDirectory(const std::string& path) const;
    // `hex` is an image file, two digits to a byte. The picture is saved without its alpha.
    bool SaveStringToImage(const std::string& path, std::string_view hex) const;

    // Reads on a thread of its own, and calls back on the main thread with the bytes as upper-case hexadecimal text.
    // A file that cannot be read never calls back. Main thread only.
    void GetFileDataToString(const std::string& path, std::function<void(const std::string& hex)> callback) const;

    // The empty key is never stored.
    [[nodiscard]] std::string LoadGameData(const std::string& key) const;
    void SaveGameData(const std::string& key, const std::string& value) const;

    // Puts the writable folder first among the search paths, and remembers them all.
    void OnStart() override;
    void OnEntry() override {}
    void OnStop() override {}
    void RegisterLua() override;

private:
    [[nodiscard]] std::string WritablePathOf(const std::string& path) const;
    [[nodiscard]] std::string Resolve(const char* operation, const std::string& path, APP_FOLDER folder) const;

    std::deque<std::string> m_searchPaths;
};

// 0 for what is no hexadecimal digit.
[[nodiscard]] int CharHexToInt(char digit);

}  // namespace Tavrin
