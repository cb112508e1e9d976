// Version lists and check files: one JSON object each, written compactly and replaced atomically. Paths are full.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tavrin {

// Keys with their codes, in the document's order. A key is "/" and an archive's name; a code is its MD5 digest.
using VersionList = std::vector<std::pair<std::string, std::string>>;

// Empty unless the text is an object of texts, so that a damaged list is never taken for a short one.
[[nodiscard]] std::optional<VersionList> ParseVersionList(std::string_view text);
// A value that is no text counts as an empty code. Empty when the file is missing or holds no object.
[[nodiscard]] std::optional<VersionList> GetVersionJSONFile(const std::string& path);
// Appends the names of the file's members, in their order.
void PutFilesIntoVector(const std::string& path, std::vector<std::string>& names);
// Appends each candidate that neither of the other lists has.
void PickUpNotUsedModule(const std::vector<std::string>& used, const std::vector<std::string>& candidates,
                         std::vector<std::string>& unused);

// Creates the file's folder.
bool CheckDirectory(const std::string& path);

// These answer whether the file was written. A file that holds no object is begun anew.
bool AddDataToJSONFile(const std::string& path, const std::string& key, const std::string& value);
bool AddDataToJSONFile(const std::string& path, const std::string& key, const std::vector<std::string>& values);
bool AddDataToJSONFile(const std::string& path, const std::string& key, int value);
// An empty list; a file that stood in its place is set aside with a line that names it.
bool CreateNewFile(const std::string& path);
// Creates the file's folder. A folder in the file's own place is renamed aside.
bool SaveToFile(std::string_view bytes, const std::string& path);

// False when the file may still have the member.
bool RemoveDataFromJSONFile(const std::string& path, const std::string& key);
using KeySet = std::set<std::string, std::less<>>;
// Every member of those names, rewriting the file once.
bool RemoveDataFromJSONFile(const std::string& path, const KeySet& keys);

}  // namespace Tavrin
