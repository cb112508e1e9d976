#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/engine/OwnFile.h"
#include "platform/engine/Zip.h"

namespace morva {

// The most that a reader of one kind of file takes of it, and the kind, for the line that refuses a larger one.
struct ReadBound {
    std::uint64_t bytes;
    const char* kind;  // "a picture"
};

// Finds files by name and reads and writes them whole. A relative name is looked up through the search paths; an
// absolute one is used as it is. Contents are byte strings. Safe on any thread.
class FileUtils {
public:
    static FileUtils* getInstance();

    // ---- Where files are ----

    // The folders of the packed resources, set by whoever hosts the library. They are searched after the search paths,
    // and a relative search path lies below each of them. Setting them clears the search paths and the redirection.
    void setResourceRoots(const std::vector<std::string>& folders);
    [[nodiscard]] std::vector<std::string> getResourceRoots() const;

    // Creates the folder. What a run that ended part-way left there goes first: an unpack that did not end is undone,
    // and a file being written through a temporary keeps its old content. What a running program holds stays.
    void setWritablePath(const std::string& folder);
    // Ends in "/".
    [[nodiscard]] std::string getWritablePath() const;

    // A path that is already listed moves to the front, or else stays where it is.
    void addSearchPath(const std::string& folder, bool front = false);
    void removeSearchPath(const std::string& folder);
    void setSearchPaths(const std::vector<std::string>& folders);
    // Each ends in "/".
    [[nodiscard]] std::vector<std::string> getSearchPaths() const;

    // Empty when there is no such file. What was found is remembered until the search paths change or a file is
    // written, removed or unpacked through this class.
    [[nodiscard]] std::string fullPathForFilename(const std::string& name) const;
    void purgeCachedEntries();

    [[nodiscard]] bool isFileExist(const std::string& name) const;
    [[nodiscard]] bool isDirectoryExist(const std::string& name) const;

    // ---- Edition redirection: below "TavrinLua", a listed folder is replaced by its name followed by the key ----

    void setReplaceResKey(const std::string& key);
    void setReplaceFolder(const std::vector<std::string>& folders);
    void setReplaceZipKeyWord(const std::vector<std::string>& keywords);
    [[nodiscard]] std::string getReplaceResKey() const;
    [[nodiscard]] std::vector<std::string> getReplaceFolder() const;
    [[nodiscard]] std::vector<std::string> getReplaceZipKeyWord() const;
    void replaceCrossPath(std::string& path) const;

    // ---- Reading, whole, and each file within the bound of its kind (ReadBounds.h) ----

    // Measured on its opened descriptor before a byte is read, and never read past the bound: Missing when there is no
    // such file; NotAFile for what is no regular file (a FIFO, whose open does not wait, a folder, a device), TooLarge
    // for a file past the bound ("it is N bytes, more than the M that KIND may hold") and Failed for a read that
    // fails, each with its cause. A name that finds no regular file finds the first thing that stands there.
    [[nodiscard]] OwnFile readWithCause(const std::string& name, const ReadBound& bound) const;
    // The same, with a line for each failure but a missing file: "cannot read PATH: CAUSE".
    [[nodiscard]] std::optional<std::string> readFile(const std::string& name, const ReadBound& bound) const;
    // Empty when the file cannot be read, as readFile.
    [[nodiscard]] std::string getStringFromFile(const std::string& name, const ReadBound& bound) const;

    // ---- Writing. These take full paths, log the cause of a failure and answer false ----

    // Replaces the file atomically: a reader, or a crash, sees the old content or the new. The folder must exist.
    bool writeFile(const std::string& path, std::string_view bytes);
    // The same for what the scripts write: a path that holds anything but a regular file (a FIFO, whose open would wait
    // for a reader, a folder or a link) is refused and left as it is.
    bool writeRegularFile(const std::string& path, std::string_view bytes);
    bool renameFile(const std::string& from, const std::string& to);
    // False, without a log line, when there was no such file.
    bool removeFile(const std::string& path);
    // With its parents; true when it exists already.
    bool createDirectory(const std::string& path);
    // A file, or a folder with everything in it; true when it did not exist.
    bool removeDirectory(const std::string& path);
    // A new file beside the path, under a name that marks it as a temporary (the path, ".tmp-" and six characters),
    // which the next setWritablePath removes if it is still there and no running program holds it (holdAsOwn); empty
    // when it cannot be written. This program holds it until it is removed or renamed through this class.
    std::optional<std::string> writeTemporaryFile(const std::string& path, std::string_view bytes);
    // The same, without a log line: the cause of a failure is in `error`.
    std::optional<std::string> writeTemporaryFile(const std::string& path, std::string_view bytes,
                                                  std::error_code& error);
    // Ends this program's hold of a temporary of writeTemporaryFile that was renamed or removed by other means.
    void letGo(const std::string& temporary);
    // Writes nothing when an entry is absolute, leaves the folder, is named as a staging folder or a temporary, can
    // never be made on the disk or names what the program keeps for itself, or when the archive is larger than its
    // limits or the disk's room, or another program holds the lock of the unpacks past its wait (extractZip).
    // `beforeKeeping` is called once every file is in place, while they can still be taken back: false takes them back.
    // `afterKeeping`, which must not throw, is called once they are kept, before the staging folder, which may take a
    // while, is removed. A failure that repeats the last one word for word is not logged again.
    // What the archive replaces beyond its own files, `supersedes`, is set aside where it stands in the way, and what
    // the change removes besides, `removes`, once the files are in place, both within the unpack's undo (extractZip),
    // and so are the program's own records that `records` answers then, which are kept with the files.
    bool unzip(const std::string& archive, const std::string& folder, const std::function<bool()>& beforeKeeping = {},
               const std::function<void()>& afterKeeping = {}, const std::vector<std::string>& supersedes = {},
               const std::vector<std::string>& removes = {}, const UnpackRecords& records = {});

private:
    FileUtils() = default;

    [[nodiscard]] std::string redirected(std::string path) const;
    [[nodiscard]] std::string placeOf(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> candidates(const std::string& name) const;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_resourceRoots;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
    std::string m_replaceKey;
    std::vector<std::string> m_replaceFolders;
    std::vector<std::string> m_zipKeywords;
    mutable std::map<std::string, std::string> m_found;
    std::map<std::string, int> m_heldTemporaries;  // of writeTemporaryFile, by path: their open descriptors
    std::string m_lastUnpackRefusal;               // the line of the last unzip, when it failed
};

// Whether a name from outside, appended to a folder, names something inside that folder: it is not absolute, has no
// ".." step and no NUL, and is not the folder itself.
[[nodiscard]] bool staysInsideFolder(std::string_view name);

// Of a name that writeTemporaryFile gives: ".tmp-" and six letters or digits at its end; or ".new-" and six, as a
// temporary is first named where the file system makes no unnamed files; or ".unpack.lock." and six, as a holder of the
// lock of the unpacks first names the lock file that it puts back (FileLock).
[[nodiscard]] bool isTemporaryName(std::string_view name);

// A new, empty temporary beside the path, named as writeTemporaryFile names them, open as the descriptor returned and
// held as this program's own (holdAsOwn) from before it has that name until the descriptor closes. -1, with the cause
// in `error`, when none can be made.
int makeHeldTemporary(const std::string& path, std::string& temporary, std::error_code& error);
// For tests: runs each time a temporary has been given its name. Not while temporaries are being made.
void setTemporaryNamedHookForTests(std::function<void(const std::string& temporary)> hook);
// For tests: makes temporaries as on a file system that makes no unnamed files.
void setNamedTemporariesOnlyForTests(bool namedOnly);
// Of a temporary made as on such a file system: its draft is made, then held as this program's own.
enum class DraftStep { Made, Held };
// For tests: runs at each step of a draft. Not while temporaries are being made.
void setDraftHookForTests(std::function<void(DraftStep step, const std::string& draft)> hook);

// Locks a staging folder or a temporary, open as `descriptor`, as its program's own until the descriptor closes,
// however the program ends: the start's sweep takes only what no running program holds, and takes it so too. False
// when another holds it, or when it no longer stands at the path; the maker of a new one then makes another.
bool holdAsOwn(int descriptor, const std::string& path);
// The same, and when false, `cause` says why: "another program holds it", "it no longer stands at its path", or that it
// cannot be locked, with the system's cause.
bool holdAsOwn(int descriptor, const std::string& path, std::string& cause);

}  // namespace morva
