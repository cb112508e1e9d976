#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Tavrin/patch/VersionFile.h"

namespace Tavrin {

// How some archives compare with what the server offers.
enum class PatchState { NotInstalled = 0, Outdated = 1, UpToDate = 2 };

// The modules that patching has installed in the writable folder. Each comes as one archive, whose code is recorded,
// and has a check file that lists its paths. An archive's records are written with its files, within its unpack, so
// that neither an interrupted change nor a crash leaves records of another copy than the one on the disk; a plain
// file's record is removed before it takes its place, and written last. Nothing outside the folder is touched. Each
// change holds the lock of the writable folder's unpacks (RecordsLock) from its first read of a record to its last
// write, and is refused, with a line, when another program holds it past its wait. Main thread only, but an install
// that tells what it could not write to its caller, which may run on a thread that holds the lock while the main thread
// only reads.
class PatchStore {
public:
    struct Layout {
        const char* versionFile;
        const char* checkFolder;
        bool allowsLeadingSlash;  // in the paths of a check file; otherwise such a path is skipped
    };

    // By archive name.
    using Codes = std::map<std::string, std::string>;
    // Told the path of a record file that cannot be written, or cannot be read just now.
    using WriteErrorCallback = std::function<void(const std::string& path)>;

    explicit PatchStore(Layout layout, WriteErrorCallback onWriteError = {});

    [[nodiscard]] static std::string GetSaveFolderPath(const std::string& name);
    [[nodiscard]] std::string GetCheckFolderPath(const std::string& name) const;
    [[nodiscard]] static bool IsArchive(const std::string& name);
    // What a run that ended part-way left at a download's path: a download not yet installed, or its partial file.
    static void RemoveLeftoverDownload(const std::string& downloadPath);

    // Replaces a missing or spoiled version file with an empty one, and sets a spoiled one aside with a line. False
    // when it could not be read, or replaced: the file then stays as it is.
    bool RepairVersionFile() const;
    // Empty too when the version file cannot be read, which is reported.
    [[nodiscard]] Codes GetInstalledCodes() const;
    // Empty, reported, when the version file cannot be read just now.
    [[nodiscard]] std::optional<Codes> ReadInstalledCodes() const;
    // From a version file in the writable folder, which is set aside and begun anew if it is spoiled. Empty when it has
    // none.
    [[nodiscard]] std::string GetCodeFromFile(const std::string& file, const std::string& name) const;
    // Whether the records of those `installed` name the module in that version; what its files hold is checked under
    // the lock (ForgetUntrusted).
    [[nodiscard]] static bool IsRecorded(const Codes& installed, const std::string& name, const std::string& code);
    // `offered` holds an empty code for what the server does not offer.
    [[nodiscard]] PatchState GetPatchState(const Codes& offered) const;

    // Puts a verified download in the place of the module's old copy, and uses the download up. The old copy stays
    // whole until the new one is wholly in place. What is no archive becomes the module's only file.
    bool Install(const std::string& name, const std::string& code, const std::string& downloadPath);
    // The same, on a thread of its own, which holds the lock: the paths of the record files that it could not write are
    // added to `unwritten`, for the main thread to tell the callback of, which this does not call.
    bool Install(const std::string& name, const std::string& code, const std::string& downloadPath,
                 std::vector<std::string>& unwritten);
    // False when its record stays, and then so do its files. A file that cannot be removed just now keeps the module's
    // check file and its entry in the check list, so that a later removal of what is not offered removes it.
    bool Remove(const std::string& name);
    // The same for many, with one write of each record file.
    bool Remove(const std::vector<std::string>& names);
    void RemoveAllExcept(const std::function<bool(const std::string& name)>& isWanted);

    // Forgets each installed one whose check file is missing or spoiled, or lists nothing unless it is empty, and each
    // whose listed files differ in size from what its install recorded, or are missing. One whose records could not be
    // read just now stays, and so does everything when the version file could not be.
    void ForgetUntrusted(const std::vector<std::string>& names);
    // At the first installed one that lacks a listed file or a check file that can be trusted, forgets it and answers
    // false. False too, forgetting nothing, when a record could not be read just now.
    bool CheckEssentialFiles(const std::vector<std::string>& names);

private:
    // The list, after a missing or spoiled one has been begun anew; empty, reported, when it cannot be.
    [[nodiscard]] std::optional<VersionList> ReadRepaired(const std::string& path) const;
    [[nodiscard]] std::string VersionFilePath() const { return GetSaveFolderPath(m_layout.versionFile); }
    [[nodiscard]] std::string CheckListPath() const { return GetCheckFolderPath("checkList.json"); }
    // Those that lie inside the writable folder.
    [[nodiscard]] std::vector<std::string> GetListedPaths(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> ListedPaths(const std::string& checkFile) const;
    // Its paths that lie inside the writable folder, or empty with the cause, and whether it could not be read just
    // now, which says nothing of the file.
    [[nodiscard]] std::tuple<std::optional<std::vector<std::string>>, std::string, bool> ReadCheckFile(
        const std::string& checkFile) const;
    struct Trust {
        std::optional<std::vector<std::string>> paths;  // empty, with a line, when the check file cannot be trusted
        bool isUnreadable = false;                      // it could not be read just now, and is neither
    };
    [[nodiscard]] Trust TrustedPaths(const std::string& name) const;
    [[nodiscard]] std::pair<std::optional<std::vector<std::string>>, std::string> ParseCheckFile(
        std::string_view bytes) const;
    // Empty paths also when a file that it lists is missing or differs in size from what was recorded when it was
    // installed.
    [[nodiscard]] Trust WholeCopy(const std::string& name) const;
    // What the record of a module's sizes says of its copy, with a line for all but Whole. A copy without a record, as
    // one that an earlier version installed, is Whole and not measured. A record that is spoiled itself (no file, past
    // its limit, no JSON object) says nothing of the copy, which counts as not whole, to be fetched again.
    enum class SizesState { Whole, NotWhole, Spoiled, Unreadable };
    struct Sizes {
        SizesState state;
        std::string cause;  // of a spoiled record
    };
    [[nodiscard]] Sizes RecordedSizes(const std::string& name) const;

    // A copy that is in place, and on the disk.
    struct NewCopy {
        // Those that it lists; the old copy's, when it brings no check file that parses.
        std::vector<std::string> paths;
    };
    bool Replace(const std::string& name, const std::string& code, const std::string& downloadPath);
    // `supersedes`: what the unpack may set aside where it stands in the way, as absolute paths. `oldPaths`: those of
    // the copy that it replaces, of which what the new copy supersedes goes within the same unpack, as do the records
    // that name the new copy in that version.
    std::optional<NewCopy> UncompressedFile(const std::string& name, const std::string& code,
                                            const std::string& archivePath, const std::vector<std::string>& supersedes,
                                            const std::vector<std::string>& oldPaths) const;
    [[nodiscard]] static std::string SizesOf(const std::vector<std::string>& listed);
    bool MakeRoomForRecord(const std::string& path) const;
    // Of the old copy's paths, those that the new copy neither lists nor lies in or around, and the folders that they
    // alone fill, as absolute paths.
    std::vector<std::string> SupersededPaths(const std::string& name, const std::vector<std::string>& oldPaths,
                                             const std::vector<std::string>& newPaths) const;
    static std::optional<NewCopy> KeepPlainFile(const std::string& name, const std::string& downloadPath);
    bool RecordSizes(const std::string& name) const;
    bool ListPlainFile(const std::string& name) const;
    bool Record(const std::string& name, const std::string& code) const;
    bool RemoveRecord(const std::string& name) const;
    bool RemoveRecords(const std::vector<std::string>& names) const;
    void DeleteSuperseded(const std::string& name, const std::vector<std::string>& oldPaths,
                          const std::vector<std::string>& newPaths) const;
    [[nodiscard]] bool IsRemovable(const std::string& name, const std::string& listed) const;
    // False when one could not be removed.
    bool DeleteNoUsedFiles(const std::string& name, const std::vector<std::string>& paths) const;
    // The folders of a path of the module that was removed, which it left empty.
    void RemoveEmptiedFolders(const std::string& name, const std::string& removed) const;
    // `present` holds the names at the top of the check folder, when known: only those are removed.
    void RemoveCheckFiles(const std::vector<std::string>& names,
                          const std::optional<std::set<std::string>>& present = std::nullopt) const;
    [[nodiscard]] std::optional<std::set<std::string>> CheckFolderNames() const;
    bool Reported(bool wasWritten, const std::string& path) const;

    Layout m_layout;
    WriteErrorCallback m_onWriteError;
    // Which module installed a path last. A file that has moved to another module must outlive its former one.
    std::map<std::string, std::string> m_owners;
};

}  // namespace Tavrin
