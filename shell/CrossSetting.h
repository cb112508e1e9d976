// One package serves several editions, and an edition may have its own copies of some resource folders. Three JSON
// files, keyed by app name, say which. What a file does not say for the app stays as it is.
#pragma once

#include <string>

#include "platform/json/Json.h"

namespace Pelmora {

// Hands the running edition's redirection to the file utilities.
void loadingCrossSetting();

void loadCrossReference(const std::string& appName);
void loadCrossFolder(const std::string& appName);
void loadCrossZipKeyWord(const std::string& appName);

// Whether the file parses into the document and has a member of exactly that name.
[[nodiscard]] bool checkJsonLoadWithAppName(const std::string& fileName, const std::string& appName,
                                            json::Document& document);

}  // namespace Pelmora
