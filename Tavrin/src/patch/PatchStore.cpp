#include "Tavrin/patch/PatchStore.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <variant>

#include <sys/stat.h>
#include <unistd.h>

#include "Tavrin/patch/VersionFile.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/OwnPaths.h"
#include "platform/engine/SetAside.h"
#include "platform/engine/Settings.h"
#include "platform/engine/ShownName.h"
#include "platform/engine/WholeNumber.h"
#include "platform/engine/Zip.h"
#include "platform/engine/ZipEntry.h"
#include "platform/json/Json.h"
#include "platform/json/ObjectBuilder.h"

namespace Tavrin {
namespace {

namespace fs = std::filesystem;

constexpr char kArchiveSuffix[] = ".zip";
// Of what an archive brings to list its files, which is read into memory.
constexpr char kMaxCheckFileSetting[] = "patch.maxCheckFileBytes";
constexpr std::int64_t kDefaultMaxCheckFileBytes = std::int64_t{64} << 20;
// Of the downloads of earlier versions, which had fixed names.
constexpr char kFixedTemporarySuffix[] = ".tmp";

morva::FileUtils& Files() {
    return *morva::FileUtils::getInstance();
}

// Of an install on a thread of its own: the record files that it could not write, for its caller to tell.
thread_local std::vector<std::string>* t_unwritten = nullptr;

bool Exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(path, ignored);
}

std::string KeyOf(const std::string& name) {
    return "/" + name;
}

KeySet KeysOf(const std::vector<std::string>& names) {
    KeySet keys;
    for (const std::string& name : names) {
        keys.insert(KeyOf(name));
    }
    return keys;
}

std::string ModuleOf(const std::string& name) {
    return name.substr(0, name.find(kArchiveSuffix));
}

std::string CheckFileOf(const std::string& name) {
    return ModuleOf(name) + ".json";
}

std::string FolderFileOf(const std::string& name) {
    return ModuleOf(name) + "_folder.json";
}

std::string SizesFileOf(const std::string& name) {
    return ModuleOf(name) + "_sizes.json";
}

// At the root of the archive, under its own name.
std::optional<std::string> ReadFromArchive(const std::string& archivePath, const std::string& file) {
    return morva::readZipEntry(archivePath, fs::path(file).filename().string(),
                               morva::Settings::number(kMaxCheckFileSetting, kDefaultMaxCheckFileBytes));
}

// Empty when it is no regular file. One call, since a start takes it of every file of every module.
std::optional<std::uintmax_t> SizeOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uintmax_t>(status.st_size);
}

std::string_view Trimmed(std::string_view path) {
    return path.substr(0, path.find_last_not_of('/') + 1);
}

// The folders that a path lies in, as it writes them: each part of it that ends before a "/".
template <typename Each>
void ForEachFolderOf(std::string_view path, const Each& each) {
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
        each(path.substr(0, slash));
    }
}

// Whether a path is one of some paths, or lies in or around one of them, as they are written; each asked in a time
// that grows with its own length, not with how many they are.
class Overlaps {
public:
    explicit Overlaps(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) {
            m_paths.insert(Trimmed(path));
            ForEachFolderOf(Trimmed(path), [&](std::string_view folder) { m_around.insert(folder); });
        }
    }
    [[nodiscard]] bool Overlap(std::string_view path) const {
        path = Trimmed(path);
        bool isInOne = false;
        ForEachFolderOf(path, [&](std::string_view folder) { isInOne |= m_paths.contains(folder); });
        return isInOne || m_paths.contains(path) || m_around.contains(path);
    }

private:
    std::unordered_set<std::string_view> m_paths;   // trimmed of a trailing "/"
    std::unordered_set<std::string_view> m_around;  // the folders that they lie in
};

PatchStore::Codes CodesOf(VersionList list) {
    PatchStore::Codes codes;
    for (auto& [key, code] : list) {
        if (key.starts_with('/')) {
            codes.try_emplace(key.substr(1), std::move(code));
        }
    }
    return codes;
}

void LogUnread(const std::string& path, const std::string& cause) {
    morva::log("cannot read %s: %s; it stays where it is", path.c_str(), cause.c_str());
}

// Of a file of the check folder, by the names at its top; one in a folder of its own may be there.
bool MayBeThere(const std::optional<std::set<std::string>>& present, const std::string& file) {
    return !present || file.find('/') != std::string::npos || present->contains(file);
}

}  // namespace

PatchStore::PatchStore(Layout layout, WriteErrorCallback onWriteError)
    : m_layout(layout), m_onWriteError(std::move(onWriteError)) {}

std::string PatchStore::GetSaveFolderPath(const std::string& name) {
    return Files().getWritablePath() + name;
}

std::string PatchStore::GetCheckFolderPath(const std::string& name) const {
    return GetSaveFolderPath(m_layout.checkFolder) + "/" + name;
}

bool PatchStore::IsArchive(const std::string& name) {
    return name.find(kArchiveSuffix) != std::string::npos;
}

void PatchStore::RemoveLeftoverDownload(const std::string& downloadPath) {
    Files().removeFile(downloadPath);
    Files().removeFile(downloadPath + kFixedTemporarySuffix);
}

bool PatchStore::RepairVersionFile() const {
    const RecordsLock lock(VersionFilePath());
    return !lock.IsRefused() && ReadRepaired(VersionFilePath()).has_value();
}

std::optional<VersionList> PatchStore::ReadRepaired(const std::string& path) const {
    ListFile file = ReadListFile(path);
    switch (file.state) {
        case ListState::Read:
            return std::move(file.list);
        case ListState::Failed:
            LogUnread(path, file.cause);
            Reported(false, path);
            return std::nullopt;
        case ListState::Missing:
        case ListState::Spoiled:
            break;
    }
    if (!Reported(CreateNewFile(path, file.cause), path)) {
        return std::nullopt;
    }
    return VersionList();
}

std::optional<PatchStore::Codes> PatchStore::ReadInstalledCodes() const {
    ListFile file = ReadListFile(VersionFilePath());
    if (file.state == ListState::Failed) {
        LogUnread(VersionFilePath(), file.cause);
        Reported(false, VersionFilePath());
        return std::nullopt;
    }
    return CodesOf(std::move(file.list));
}

// A module whose files an unpack still to be undone has changed, or another program's unpack is moving, holds neither
// of its copies whole until that undo or those moves end. While which files those are cannot be told, none is known to
// be whole, and no module reads as installed.
PatchStore::Codes PatchStore::GetInstalledCodes() const {
    Codes codes = ReadInstalledCodes().value_or(Codes());
    const auto underWay = morva::pathsOfUnpacksUnderWay(Files().getWritablePath());
    if (const std::string* unknown = std::get_if<std::string>(&underWay)) {
        morva::log("%s; no module reads as installed, since any may be changing", unknown->c_str());
        return Codes();
    }
    if (const auto& changing = std::get<std::vector<std::string>>(underWay); !changing.empty()) {
        std::erase_if(codes, [&](const auto& installed) {
            return std::ranges::any_of(GetListedPaths(installed.first), [&](const std::string& path) {
                return std::ranges::binary_search(changing, fs::path(path).lexically_normal().generic_string());
            });
        });
    }
    return codes;
}

std::string PatchStore::GetCodeFromFile(const std::string& file, const std::string& name) const {
    return CodesOf(ReadRepaired(GetSaveFolderPath(file)).value_or(VersionList()))[name];
}

bool PatchStore::IsRecorded(const Codes& installed, const std::string& name, const std::string& code) {
    const auto found = installed.find(name);
    return found != installed.end() && found->second == code;
}

PatchState PatchStore::GetPatchState(const Codes& offered) const {
    Codes installed = GetInstalledCodes();
    PatchState state = PatchState::UpToDate;
    for (const auto& [name, code] : offered) {
        if (installed[name] == code && (code.empty() || WholeCopy(name).paths)) {
            continue;
        }
        if (!installed[name].empty() && installed[name] != code) {
            return PatchState::Outdated;
        }
        state = PatchState::NotInstalled;
    }
    return state;
}

std::vector<std::string> PatchStore::GetListedPaths(const std::string& name) const {
    return morva::staysInsideFolder(name) ? ListedPaths(GetCheckFolderPath(CheckFileOf(name)))
                                          : std::vector<std::string>();
}

std::vector<std::string> PatchStore::ListedPaths(const std::string& checkFile) const {
    return std::get<0>(ReadCheckFile(checkFile)).value_or(std::vector<std::string>());
}

// An empty file is what an archive that lists nothing leaves; anything else must be an object that lists something.
std::tuple<std::optional<std::vector<std::string>>, std::string, bool> PatchStore::ReadCheckFile(
    const std::string& checkFile) const {
    const morva::OwnFile file = morva::readOwnFile(checkFile, morva::recordListLimit());
    switch (file.state) {
        case morva::OwnFileState::Missing:
            return {std::nullopt, "is missing", false};
        case morva::OwnFileState::NotAFile:
            return {std::nullopt, "is no file", false};
        case morva::OwnFileState::TooLarge:
            return {std::nullopt, "is spoiled: " + file.cause, false};
        case morva::OwnFileState::Failed:
            return {std::nullopt, "cannot be read: " + file.cause, true};
        case morva::OwnFileState::Whole:
            break;
    }
    auto [paths, cause] = ParseCheckFile(file.bytes);
    return {std::move(paths), cause, false};
}

std::pair<std::optional<std::vector<std::string>>, std::string> PatchStore::ParseCheckFile(
    std::string_view bytes) const {
    if (bytes.empty()) {
        return {std::vector<std::string>(), ""};
    }
    std::string fault;
    const auto document = json::ParseObject(bytes, fault);
    if (!document) {
        return {std::nullopt, "is no list: " + fault};
    }
    if (json::Members(*document).empty()) {
        return {std::nullopt, "lists nothing"};
    }
    std::vector<std::string> paths;
    for (const auto& member : json::Members(*document)) {
        std::string path = json::TextOr(member.name, "");
        std::ranges::replace(path, '\\', '/');
        if (m_layout.allowsLeadingSlash) {
            path.erase(0, path.find_first_not_of('/'));
        }
        if (morva::staysInsideFolder(path) && !morva::isOwnPath(path)) {
            paths.push_back(std::move(path));
        }
    }
    return {std::move(paths), ""};
}

PatchStore::Trust PatchStore::TrustedPaths(const std::string& name) const {
    if (!morva::staysInsideFolder(name)) {
        return {};
    }
    const std::string checkFile = GetCheckFolderPath(CheckFileOf(name));
    auto [paths, cause, isUnreadable] = ReadCheckFile(checkFile);
    if (isUnreadable) {
        morva::log("cannot check %s: its check file %s %s; it stays where it is", name.c_str(), checkFile.c_str(),
                   cause.c_str());
        return {std::nullopt, true};
    }
    if (!paths) {
        morva::log("%s counts as not installed: its check file %s %s", name.c_str(), checkFile.c_str(), cause.c_str());
    }
    return {std::move(paths), false};
}

// What a start checks: that the module's files are those of its install.
PatchStore::Trust PatchStore::WholeCopy(const std::string& name) const {
    Trust trust = TrustedPaths(name);
    if (!trust.paths) {
        return trust;
    }
    const Sizes sizes = RecordedSizes(name);
    if (sizes.state == SizesState::Unreadable) {
        return {std::nullopt, true};
    }
    return sizes.state == SizesState::Whole ? trust : Trust{};
}

// A power cut can leave the files that an update wrote empty, or a disk lose them. Modules installed before sizes were
// recorded have none to compare.
PatchStore::Sizes PatchStore::RecordedSizes(const std::string& name) const {
    const std::string sizesFile = GetCheckFolderPath(SizesFileOf(name));
    const morva::OwnFile file = morva::readOwnFile(sizesFile, morva::recordListLimit());
    if (file.state == morva::OwnFileState::Failed) {
        morva::log("cannot check %s: %s cannot be read: %s; it stays where it is", name.c_str(), sizesFile.c_str(),
                   file.cause.c_str());
        return {SizesState::Unreadable, {}};
    }
    if (file.state == morva::OwnFileState::Missing) {
        return {SizesState::Whole, {}};
    }
    std::string fault = file.cause;
    // A count past a double's range is refused alone, as is any other that is no count of bytes.
    auto written = file.state == morva::OwnFileState::Whole ? json::ParseWritten(file.bytes, fault) : std::nullopt;
    if (written && !written->Root().IsObject()) {
        fault = "it is no JSON object";
        written.reset();
    }
    if (!written) {
        morva::log("%s counts as not installed: its record of sizes %s is spoiled: %s", name.c_str(), sizesFile.c_str(),
                   fault.c_str());
        return {SizesState::Spoiled, fault};
    }
    const std::string folder = GetSaveFolderPath("");
    for (const auto& member : json::Members(written->Root())) {
        const std::string listed = json::TextOr(member.name, "");
        const std::int64_t recorded =
            written->IsNumber(member.value)
                ? morva::wholeNumber<std::int64_t>(json::TextOr(member.value, "")).value_or(-1)
                : -1;
        if (!morva::staysInsideFolder(listed)) {
            continue;
        }
        const std::string path = folder + listed;
        const std::optional<std::uintmax_t> size = SizeOf(path);
        if (!size || std::cmp_not_equal(*size, recorded)) {
            const std::string found = size ? "holds " + std::to_string(*size) + " bytes" : "is missing";
            const std::string record =
                recorded >= 0 ? std::to_string(recorded) + " bytes"
                              : morva::CutShort(written->Write(member.value)) + ", which is no count of bytes";
            morva::log("%s counts as not installed: %s %s, and %s records %s", name.c_str(), path.c_str(),
                       found.c_str(), sizesFile.c_str(), record.c_str());
            return {SizesState::NotWhole, {}};
        }
    }
    return {SizesState::Whole, {}};
}

// A module whose files differ from their sizes keeps its check file, so that the copy fetched again deletes what it no
// longer lists. A spoiled record of sizes is set aside once its module's record is gone, so that the module is fetched
// again rather than taken for one installed before sizes were recorded.
void PatchStore::ForgetUntrusted(const std::vector<std::string>& names) {
    const RecordsLock lock(VersionFilePath());
    if (lock.IsRefused()) {
        return;
    }
    const std::optional<Codes> installed = ReadInstalledCodes();
    if (!installed) {
        return;
    }
    std::vector<std::string> untrusted;
    std::vector<std::string> spoiled;
    std::vector<std::pair<std::string, std::string>> spoiledSizes;  // each record's path and its cause
    for (const std::string& name : names) {
        if (!installed->contains(name)) {
            continue;
        }
        // A record that cannot be read just now says nothing of the module.
        const Trust trust = TrustedPaths(name);
        if (trust.isUnreadable) {
            continue;
        }
        if (!trust.paths) {
            untrusted.push_back(name);
            continue;
        }
        const Sizes sizes = RecordedSizes(name);
        if (sizes.state == SizesState::NotWhole || sizes.state == SizesState::Spoiled) {
            spoiled.push_back(name);
        }
        if (sizes.state == SizesState::Spoiled) {
            spoiledSizes.emplace_back(GetCheckFolderPath(SizesFileOf(name)), sizes.cause);
        }
    }
    if (!untrusted.empty() && RemoveRecords(untrusted)) {
        RemoveCheckFiles(untrusted);
    }
    if (!spoiled.empty() && RemoveRecords(spoiled)) {
        for (const auto& [path, cause] : spoiledSizes) {
            morva::setAside(path, cause);
        }
    }
}

// Held from the first staged file until the records name the new copy.
bool PatchStore::Install(const std::string& name, const std::string& code, const std::string& downloadPath) {
    if (morva::isOwnPath(name)) {
        morva::log("cannot install %s: it names what the program keeps for itself in the writable folder",
                   name.c_str());
    }
    const RecordsLock lock(VersionFilePath());
    const bool isInstalled = !lock.IsRefused() && morva::staysInsideFolder(name) && !morva::isOwnPath(name) &&
                             Replace(name, code, downloadPath);
    Files().removeFile(downloadPath);
    Files().purgeCachedEntries();
    return isInstalled;
}

bool PatchStore::Install(const std::string& name, const std::string& code, const std::string& downloadPath,
                         std::vector<std::string>& unwritten) {
    t_unwritten = &unwritten;
    const bool isInstalled = Install(name, code, downloadPath);
    t_unwritten = nullptr;
    return isInstalled;
}

// A plain file: the record goes while the old copy can still come back, before the file takes its place, and comes
// back when it cannot be placed; the new records are written once it is in place. An archive: its records are written
// with its files, within the same unpack, so that neither a failure nor a crash leaves records of another copy than
// the one on the disk.
bool PatchStore::Replace(const std::string& name, const std::string& code, const std::string& downloadPath) {
    std::optional<Codes> installed = ReadInstalledCodes();
    if (!installed) {
        return false;
    }
    const std::string installedCode = (*installed)[name];
    // Without the old copy's list, what the new copy supersedes is unknown.
    const std::string oldCheckFile = GetCheckFolderPath(CheckFileOf(name));
    auto [oldListed, oldCause, isOldUnreadable] = ReadCheckFile(oldCheckFile);
    if (isOldUnreadable) {
        morva::log("cannot install %s: its check file %s %s", name.c_str(), oldCheckFile.c_str(), oldCause.c_str());
        return false;
    }
    const std::vector<std::string> oldPaths = std::move(oldListed).value_or(std::vector<std::string>());
    std::optional<NewCopy> newCopy;
    if (IsArchive(name)) {
        // What of the old copy stands where the new one's files or folders must go is set aside by the unpack, in its
        // undo, and so is the rest of what the new copy supersedes.
        std::vector<std::string> removable;
        for (const std::string& listed : oldPaths) {
            if (IsRemovable(name, listed)) {
                removable.push_back(GetSaveFolderPath(listed));
            }
        }
        newCopy = UncompressedFile(name, code, downloadPath, removable, oldPaths);
        if (!newCopy) {
            return false;
        }
        // What the archive brought to list its files is in the check folder by now.
        Files().removeFile(GetSaveFolderPath(CheckFileOf(name)));
        Files().removeFile(GetSaveFolderPath(FolderFileOf(name)));
    } else {
        newCopy = RemoveRecord(name) ? KeepPlainFile(name, downloadPath) : std::nullopt;
        if (!newCopy) {
            if (!installedCode.empty()) {
                Reported(AddDataToJSONFile(VersionFilePath(), KeyOf(name), installedCode), VersionFilePath());
            }
            return false;
        }
        DeleteSuperseded(name, oldPaths, newCopy->paths);
        if (!ListPlainFile(name) || !RecordSizes(name) || !Record(name, code)) {
            return false;
        }
    }
    for (const std::string& path : newCopy->paths) {
        m_owners[path] = name;
    }
    return true;
}

// The archive's own check files are read before it is unpacked: those that it leaves in the folder may be another
// program's by the time they are adopted, or gone. What the new copy supersedes goes within the unpack, and so do its
// records, so that a crash leaves one copy whole and recorded: the old one when the unpack did not end, and else the
// new one.
std::optional<PatchStore::NewCopy> PatchStore::UncompressedFile(const std::string& name, const std::string& code,
                                                                const std::string& archivePath,
                                                                const std::vector<std::string>& supersedes,
                                                                const std::vector<std::string>& oldPaths) const {
    std::optional<std::string> checkFile;
    std::optional<std::string> folderFile;
    try {
        checkFile = ReadFromArchive(archivePath, CheckFileOf(name));
        folderFile = ReadFromArchive(archivePath, FolderFileOf(name));
    } catch (const std::runtime_error& error) {
        morva::log("cannot unpack %s: %s", archivePath.c_str(), error.what());
        return std::nullopt;
    }
    // Without a check file that parses, what the archive brings is unknown, and any of the old copy's files may be the
    // new one's.
    std::optional<std::vector<std::string>> listed;
    if (const auto document = json::Parse(checkFile.value_or("")); document && document->IsObject()) {
        listed = std::get<0>(ParseCheckFile(*checkFile)).value_or(std::vector<std::string>());
    }
    const std::vector<std::string> removes =
        listed ? SupersededPaths(name, oldPaths, *listed) : std::vector<std::string>();
    // An archive whose check file lists nothing, or nothing that can be read, leaves an empty one: its module lists no
    // files.
    const std::optional<std::vector<std::string>> listing = ParseCheckFile(checkFile.value_or("")).first;
    const std::string listingBytes = listing ? checkFile.value_or("") : "";
    const auto records = [&] {
        std::vector<morva::UnpackRecord> written = {
            {GetCheckFolderPath(CheckFileOf(name)), listingBytes},
            {GetCheckFolderPath(FolderFileOf(name)), folderFile.value_or("")},
            {GetCheckFolderPath(SizesFileOf(name)), SizesOf(listing.value_or(std::vector<std::string>()))},
        };
        for (const std::string& path : {CheckListPath(), VersionFilePath()}) {
            std::optional<std::string> bytes = WithData(path, KeyOf(name), code);
            if (!bytes) {
                Reported(false, path);
                throw std::runtime_error("cannot record it in " + path);
            }
            written.push_back({path, std::move(*bytes)});
        }
        return written;
    };
    // The version file and the check list are read, and one that is spoiled set aside, once the files are in place.
    for (const std::string& record : {GetCheckFolderPath(CheckFileOf(name)), GetCheckFolderPath(FolderFileOf(name)),
                                      GetCheckFolderPath(SizesFileOf(name))}) {
        if (!MakeRoomForRecord(record)) {
            return std::nullopt;
        }
    }
    if (!Files().unzip(archivePath, fs::path(GetSaveFolderPath(name)).parent_path(), {}, {}, supersedes, removes,
                       records)) {
        return std::nullopt;
    }
    for (const std::string& path : removes) {
        if (::access(path.c_str(), F_OK) != 0) {  // as Exists, without a path object for each of thousands
            morva::log("removeFile:%s", path.c_str());
        }
    }
    return NewCopy{.paths = listed ? std::move(*listed) : oldPaths};
}

// Of the files that a module lists, once they are on the disk.
std::string PatchStore::SizesOf(const std::vector<std::string>& listed) {
    json::ObjectBuilder sizes;
    for (const std::string& path : listed) {
        if (const std::optional<std::uintmax_t> size = SizeOf(GetSaveFolderPath(path))) {
            sizes.Add(path, static_cast<std::int64_t>(*size));
        }
    }
    return json::Write(sizes);
}

// The folder that a file of the check folder lies in, and no folder in its place, which is renamed aside as a write of
// it renames one. False, reported, when the unpack would find a folder there, or no folder to write it into.
bool PatchStore::MakeRoomForRecord(const std::string& path) const {
    if (std::error_code unknown; fs::is_directory(fs::symlink_status(path, unknown))) {
        Files().renameFile(path, path + "_");
    }
    std::error_code unknown;
    return Reported(!fs::is_directory(fs::symlink_status(path, unknown)) && CheckDirectory(path), path);
}

// Of the files that the module's check file lists, once they are on the disk.
bool PatchStore::RecordSizes(const std::string& name) const {
    const std::string path = GetCheckFolderPath(SizesFileOf(name));
    return Reported(SaveToFile(SizesOf(GetListedPaths(name)), path), path);
}

std::optional<PatchStore::NewCopy> PatchStore::KeepPlainFile(const std::string& name, const std::string& downloadPath) {
    return Files().renameFile(downloadPath, GetSaveFolderPath(name)) ? std::optional(NewCopy{.paths = {name}})
                                                                     : std::nullopt;
}

bool PatchStore::ListPlainFile(const std::string& name) const {
    const std::string checkFile = GetCheckFolderPath(CheckFileOf(name));
    RemoveCheckFiles({name});
    return Reported(AddDataToJSONFile(checkFile, name, std::string()), checkFile);
}

bool PatchStore::Record(const std::string& name, const std::string& code) const {
    return std::ranges::all_of(std::array{CheckListPath(), VersionFilePath()}, [&](const std::string& path) {
        return Reported(AddDataToJSONFile(path, KeyOf(name), code), path);
    });
}

bool PatchStore::Remove(const std::string& name) {
    return Remove(std::vector{name});
}

// Each record file is rewritten once for them all, so that a start with many stale modules costs what they are.
bool PatchStore::Remove(const std::vector<std::string>& names) {
    if (names.empty()) {
        return true;
    }
    const RecordsLock lock(VersionFilePath());
    if (lock.IsRefused() || !RemoveRecords(names)) {
        return false;
    }
    // A module that has no check file lists nothing to delete.
    const std::optional<std::set<std::string>> present = CheckFolderNames();
    std::vector<std::string> removed;
    for (const std::string& name : names) {
        if (!MayBeThere(present, CheckFileOf(name)) || DeleteNoUsedFiles(name, GetListedPaths(name))) {
            removed.push_back(name);
        } else {
            morva::log(
                "%s is no longer installed, but not all of its files could be removed; its check file stays, so "
                "that a later update removes them",
                name.c_str());
        }
    }
    RemoveCheckFiles(removed, present);
    return true;
}

// Read once for many modules, since most have no file there: under the lock of the unpacks, no other program adds one
// meanwhile. Empty when the folder's names cannot be read, and then each may be there.
std::optional<std::set<std::string>> PatchStore::CheckFolderNames() const {
    std::set<std::string> names;
    std::error_code error;
    for (auto entry = fs::directory_iterator(GetSaveFolderPath(m_layout.checkFolder), error);
         !error && entry != fs::directory_iterator(); entry.increment(error)) {
        names.insert(entry->path().filename().string());
    }
    if (error == std::errc::no_such_file_or_directory) {
        return names;
    }
    return error ? std::nullopt : std::optional(std::move(names));
}

// By what is installed, which is far less than what a server may offer.
void PatchStore::RemoveAllExcept(const std::function<bool(const std::string& name)>& isWanted) {
    std::vector<std::string> installedKeys;
    if (!PutFilesIntoVector(VersionFilePath(), installedKeys) || !PutFilesIntoVector(CheckListPath(), installedKeys)) {
        return;
    }
    std::set<std::string> seen;
    std::vector<std::string> unused;
    for (const std::string& key : installedKeys) {
        if (key.starts_with('/') && !isWanted(key.substr(1)) && seen.insert(key).second) {
            unused.push_back(key.substr(1));
        }
    }
    if (!unused.empty()) {
        morva::log("removing %zu modules that are no longer offered", unused.size());
    }
    Remove(unused);
}

bool PatchStore::RemoveRecord(const std::string& name) const {
    return RemoveRecords({name});
}

bool PatchStore::RemoveRecords(const std::vector<std::string>& names) const {
    return Reported(RemoveDataFromJSONFile(VersionFilePath(), KeysOf(names)), VersionFilePath());
}

// Of the old copy's paths, those that the new copy neither lists nor lies in or around.
void PatchStore::DeleteSuperseded(const std::string& name, const std::vector<std::string>& oldPaths,
                                  const std::vector<std::string>& newPaths) const {
    const Overlaps overlaps(newPaths);
    std::vector<std::string> superseded;
    std::ranges::copy_if(oldPaths, std::back_inserter(superseded),
                         [&](const std::string& old) { return !overlaps.Overlap(old); });
    DeleteNoUsedFiles(name, superseded);
}

// The folders as RemoveEmptiedFolders would remove them once the paths are gone, from the innermost out: each that
// nothing else lists, within the folder that the module unpacks into, that holds nothing but what goes.
std::vector<std::string> PatchStore::SupersededPaths(const std::string& name, const std::vector<std::string>& oldPaths,
                                                     const std::vector<std::string>& newPaths) const {
    const Overlaps overlaps(newPaths);
    const fs::path saveFolder = fs::path(GetSaveFolderPath("")).lexically_normal().parent_path();
    const fs::path top = fs::path(GetSaveFolderPath(name)).lexically_normal().parent_path();
    // As texts, which compare at a fraction of the cost of path objects, for thousands of paths.
    std::set<std::string> going;
    for (const std::string& old : oldPaths) {
        if (overlaps.Overlap(old)) {
            continue;
        }
        if (morva::holdsOwnPath(old)) {
            morva::log("cannot remove %s of %s: it holds what the program keeps for itself in the writable folder",
                       GetSaveFolderPath(old).c_str(), name.c_str());
        } else if (const auto owner = m_owners.find(old); owner == m_owners.end() || owner->second == name) {
            going.insert(fs::path(GetSaveFolderPath(std::string(Trimmed(old)))).lexically_normal().native());
        }
    }
    // Deepest first, so that a folder is looked at once those it holds are known.
    const auto isDeeper = [](const fs::path& one, const fs::path& other) {
        const auto depth = [](const fs::path& path) { return std::ranges::distance(path.begin(), path.end()); };
        return depth(one) != depth(other) ? depth(one) > depth(other) : one < other;
    };
    std::set<fs::path, decltype(isDeeper)> folders(isDeeper);
    // A folder's walk ends alike for each path that it holds, and thousands may share it.
    std::unordered_set<std::string> walked;
    for (const std::string& path : going) {
        const fs::path parent = fs::path(path).parent_path();
        if (!walked.insert(parent.native()).second) {
            continue;
        }
        for (fs::path folder = parent; folder != top; folder = folder.parent_path()) {
            const fs::path inTop = folder.lexically_relative(top);
            const std::string listed = folder.lexically_relative(saveFolder).generic_string();
            if (inTop.empty() || *inTop.begin() == ".." || morva::holdsOwnPath(listed) || !IsRemovable(name, listed) ||
                !folders.insert(folder).second) {
                break;
            }
        }
    }
    std::set<fs::path> emptied;
    for (const fs::path& folder : folders) {
        std::error_code error;
        bool isEmptied = fs::is_directory(fs::symlink_status(folder, error)) && !error;
        for (auto entry = fs::directory_iterator(folder, error);
             isEmptied && !error && entry != fs::directory_iterator(); entry.increment(error)) {
            isEmptied = going.contains(entry->path().native()) || emptied.contains(entry->path());
        }
        if (isEmptied && !error) {
            emptied.insert(folder);
        }
    }
    std::vector<std::string> paths(going.begin(), going.end());
    for (const fs::path& folder : emptied) {
        paths.push_back(folder.string());
    }
    return paths;
}

// A listed path that is or holds what the program keeps for itself stays, whoever lists it, and so does one that
// another module installed since.
bool PatchStore::IsRemovable(const std::string& name, const std::string& listed) const {
    const auto owner = m_owners.find(listed);
    return !morva::holdsOwnPath(listed) && (owner == m_owners.end() || owner->second == name);
}

bool PatchStore::DeleteNoUsedFiles(const std::string& name, const std::vector<std::string>& paths) const {
    bool isDone = true;
    for (const std::string& listed : paths) {
        if (morva::holdsOwnPath(listed)) {
            morva::log("cannot remove %s of %s: it holds what the program keeps for itself in the writable folder",
                       GetSaveFolderPath(listed).c_str(), name.c_str());
        } else if (IsRemovable(name, listed)) {
            const std::string path = GetSaveFolderPath(listed);
            morva::log("removeFile:%s", path.c_str());
            isDone = Files().removeDirectory(path) && isDone;
            RemoveEmptiedFolders(name, path);
        }
    }
    Files().purgeCachedEntries();
    return isDone;
}

// Its folders, from the innermost out, while each is one that nothing else lists and that holds nothing now: those
// within the folder that the module unpacks into, which stays, as the writable folder does.
void PatchStore::RemoveEmptiedFolders(const std::string& name, const std::string& removed) const {
    const fs::path saveFolder = fs::path(GetSaveFolderPath("")).lexically_normal().parent_path();
    const fs::path top = fs::path(GetSaveFolderPath(name)).lexically_normal().parent_path();
    const fs::path path = fs::path(removed).lexically_normal();
    for (fs::path folder = (path.has_filename() ? path : path.parent_path()).parent_path(); folder != top;
         folder = folder.parent_path()) {
        const fs::path inTop = folder.lexically_relative(top);
        const std::string listed = folder.lexically_relative(saveFolder).generic_string();
        std::error_code error;
        if (inTop.empty() || *inTop.begin() == ".." || morva::holdsOwnPath(listed) || !IsRemovable(name, listed) ||
            !fs::is_directory(fs::symlink_status(folder, error)) || !fs::is_empty(folder, error) || error) {
            return;
        }
        if (!fs::remove(folder, error)) {
            morva::log("cannot remove %s, which %s left empty: %s", folder.c_str(), name.c_str(),
                       error.message().c_str());
            return;
        }
        morva::log("removeFile:%s", folder.c_str());
    }
}

void PatchStore::RemoveCheckFiles(const std::vector<std::string>& names,
                                  const std::optional<std::set<std::string>>& present) const {
    for (const std::string& name : names) {
        if (morva::staysInsideFolder(name)) {
            for (const std::string& file : {CheckFileOf(name), FolderFileOf(name), SizesFileOf(name)}) {
                if (MayBeThere(present, file)) {
                    Files().removeFile(GetCheckFolderPath(file));
                }
            }
        }
    }
    Reported(RemoveDataFromJSONFile(CheckListPath(), KeysOf(names)), CheckListPath());
}

bool PatchStore::CheckEssentialFiles(const std::vector<std::string>& names) {
    const auto isPresent = [](const std::string& listed) {
        const std::string path = GetSaveFolderPath(listed);
        if (!Exists(path)) {
            morva::log("errPath%s", path.c_str());
            return false;
        }
        return true;
    };
    const RecordsLock lock(VersionFilePath());
    const std::optional<Codes> installed = lock.IsRefused() ? std::nullopt : ReadInstalledCodes();
    if (!installed) {
        return false;
    }
    return std::ranges::all_of(names, [&](const std::string& name) {
        if (!installed->contains(name)) {
            return true;
        }
        const Trust trust = TrustedPaths(name);
        if (trust.isUnreadable) {
            return false;
        }
        const bool isComplete = trust.paths && std::ranges::all_of(*trust.paths, isPresent);
        if (!isComplete) {
            RemoveRecord(name);
            RemoveCheckFiles({name});
        }
        return isComplete;
    });
}

bool PatchStore::Reported(bool wasWritten, const std::string& path) const {
    if (!wasWritten && t_unwritten) {
        t_unwritten->push_back(path);
    } else if (!wasWritten && m_onWriteError) {
        m_onWriteError(path);
    }
    return wasWritten;
}

}  // namespace Tavrin
