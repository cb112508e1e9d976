// Version lists and check files: one JSON object each, written compactly and replaced atomically. Paths are full.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Zip.h"

namespace Tavrin {

// A record of the writable folder is read, changed and written again under the lock of its unpacks (morva::UnpackLock),
// which a patch that writes it may hold already, so that two programs never change one at once; a record elsewhere
// needs none. Refused, with a line that names the path and the cause, when the lock cannot be taken.
class RecordsLock {
public:
    explicit RecordsLock(const std::string& path);
    [[nodiscard]] bool IsRefused() const { return m_isRefused; }

private:
    std::optional<morva::UnpackLock> m_lock;
    bool m_isRefused = false;
};

// Keys with their codes, in the document's order. A key is "/" and an archive's name; a code is its MD5 digest.
using VersionList = std::vector<std::pair<std::string, std::string>>;

// Empty unless the text is an object of texts, so that a damaged list is never taken for a short one.
[[nodiscard]] std::optional<VersionList> ParseVersionList(std::string_view text);
// The same, without a copy: whether the text is such a list, and only then `each` is called with its members in their
// order.
using VersionVisitor = std::function<void(std::string_view key, std::string_view code)>;
bool ForEachVersion(std::string_view text, const VersionVisitor& each = {});

// What reading a list file found. A spoiled one is no JSON object, is past files.maxRecordListBytes, or has a folder
// in its place; one that failed could not be read just now, and may be whole.
enum class ListState { Missing = 0, Read = 1, Spoiled = 2, Failed = 3 };
struct ListFile {
    ListState state = ListState::Missing;
    VersionList list;   // when read
    std::string cause;  // when spoiled or failed
};
// A value that is no text counts as an empty code.
[[nodiscard]] ListFile ReadListFile(const std::string& path);
// Empty when the file is missing, spoiled or could not be read.
[[nodiscard]] std::optional<VersionList> GetVersionJSONFile(const std::string& path);
// Appends the names of the file's members, in their order. A spoiled file is set aside with a line, and lists none.
// False, with a line, when it could not be read.
bool PutFilesIntoVector(const std::string& path, std::vector<std::string>& names);
// Appends each candidate that neither of the other lists has.
void PickUpNotUsedModule(const std::vector<std::string>& used, const std::vector<std::string>& candidates,
                         std::vector<std::string>& unused);

// Creates the file's folder.
bool CheckDirectory(const std::string& path);

// These answer whether the file was written. A spoiled file is set aside with a line that names it, and begun anew; one
// that could not be read is left as it is, and not written.
bool AddDataToJSONFile(const std::string& path, const std::string& key, const std::string& value);
// What AddDataToJSONFile would write, for a caller that writes it with other files, under the lock that it holds; none
// when the file could not be read, or a spoiled one could not be set aside.
[[nodiscard]] std::optional<std::string> WithData(const std::string& path, const std::string& key,
                                                  const std::string& value);
bool AddDataToJSONFile(const std::string& path, const std::string& key, const std::vector<std::string>& values);
bool AddDataToJSONFile(const std::string& path, const std::string& key, int value);
// An empty list; what stood in its place is set aside with a line that names it and the cause.
bool CreateNewFile(const std::string& path, const std::string& cause = "it is no list of versions");
// Creates the file's folder. A folder in the file's own place is renamed aside.
bool SaveToFile(std::string_view bytes, const std::string& path);

// Writes a record whole, once what stands in its place that is no regular file (a folder, a FIFO, a symbolic link) has
// been set aside with a line, as a spoiled record is, so that nothing stands in its way for good.
bool SaveRecordFile(std::string_view bytes, const std::string& path);

// False when the file may still have the member: also when it could not be read. A spoiled file is left to the next
// write.
bool RemoveDataFromJSONFile(const std::string& path, const std::string& key);
using KeySet = std::set<std::string, std::less<>>;
// Every member of those names, rewriting the file once.
bool RemoveDataFromJSONFile(const std::string& path, const KeySet& keys);

}  // namespace Tavrin
