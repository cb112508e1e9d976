#pragma once

#include <string>

namespace orbeksdk31 {

// Reads the SDK's setting files, "assets/<name>.cfg", through the engine's search paths.
class OrbekFile {
public:
    OrbekFile() = delete;

    [[nodiscard]] static bool detectSetting(const std::string& name);
    // Empty when there is no such file.
    [[nodiscard]] static std::string readSetting(const std::string& name);
};

}  // namespace orbeksdk31
