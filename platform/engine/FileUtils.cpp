#include "platform/engine/FileUtils.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/FullDisk.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/Zip.h"
#include "platform/engine/zip/DiskChanges.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRedirectedTree = "TavrinLua";
constexpr std::string_view kTemporaryMark = ".tmp-";
// Of a temporary that is made under a name before it is held, where the file system makes no unnamed files.
constexpr std::string_view kDraftMark = ".new-";
constexpr std::size_t kTemporaryLetters = 6;  // of mkostemp

std::string asFolder(std::string path) {
    if (!path.empty() && !path.ends_with('/')) {
        path += '/';
    }
    return path;
}

bool isAbsolute(std::string_view path) {
    return path.starts_with('/');
}

bool isFile(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

bool isFolder(const std::string& path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

bool succeeded(const char* operation, const std::string& path, std::error_code error) {
    if (error) {
        log("cannot %s %s: %s", operation, path.c_str(), error.message().c_str());
    }
    return !error;
}

std::error_code lastError() {
    return {errno, std::generic_category()};
}

std::error_code writeAndSync(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR) {
            return lastError();
        }
        bytes.remove_prefix(std::max<ssize_t>(written, 0));
    }
    return ::fdatasync(descriptor) == 0 ? std::error_code() : lastError();
}

// Of naming a temporary whose name another file has.
constexpr int kTemporaryTries = 8;

std::function<void(const std::string&)> g_temporaryNamed;        // for tests; set before the temporaries are made
bool g_namedTemporariesOnly = false;                             // for tests: as on a file system without unnamed files
std::function<void(DraftStep, const std::string&)> g_draftStep;  // for tests

// Letters and digits, as mkostemp picks them, from the system's random bytes, which a forked program shares with no
// other.
std::string temporaryLetters() {
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::array<unsigned char, kTemporaryLetters> random{};
    if (::getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
        std::ranges::fill(random, 0);  // a name that is taken already is tried again, with another
        random[0] = static_cast<unsigned char>(::getpid() ^ ::time(nullptr));
    }
    std::string letters;
    for (const unsigned char byte : random) {
        letters += kLetters[byte % kLetters.size()];
    }
    return letters;
}

// A new file beside the path, whole and synced, and held as this program's own until `descriptor` closes.
std::error_code writeTemporary(const std::string& path, std::string_view bytes, std::string& temporary,
                               int& descriptor) {
    std::error_code error;
    descriptor = makeHeldTemporary(path, temporary, error);
    if (descriptor < 0) {
        noteWriteFailure(error, path);
        return error;
    }
    error = writeAndSync(descriptor, bytes);
    if (error) {
        noteWriteFailure(error, path);
        ::unlink(temporary.c_str());
        ::close(descriptor);
        descriptor = -1;
    } else {
        noteWriteSuccess(path);
    }
    return error;
}

// The temporary stays held until it has taken the path's place. Its folder is synced then, as the unpack syncs its
// own, so that a power cut cannot take the new name back.
std::error_code replaceFile(const std::string& path, std::string_view bytes) {
    std::string temporary;
    int descriptor = -1;
    std::error_code error = writeTemporary(path, bytes, temporary, descriptor);
    if (!error) {
        fs::rename(temporary, path, error);
        if (error) {
            ::unlink(temporary.c_str());
        }
        ::close(descriptor);
    }
    if (const fs::path folder = fs::path(path).parent_path(); !error) {
        if (const std::error_code unsynced = unzip::synced(folder)) {
            log("the change is in %s, but its folder %s cannot be synced: %s; a power cut may take it back",
                path.c_str(), folder.c_str(), unsynced.message().c_str());
        }
    }
    return error;
}

// Whether no running program holds the leftover: then it is held until `descriptor` closes.
bool isAbandoned(const fs::path& path, int& descriptor) {
    descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor >= 0 && !holdAsOwn(descriptor, path)) {
        ::close(descriptor);
        descriptor = -1;
    }
    return descriptor >= 0;
}

// What a run that ended part-way left in the folder: the staging folders of unpacks, which are undone, and temporaries,
// as far as no running program holds them (a living writer's draft between its making and its hold is taken too, and
// its writer makes another, so the line says no more than that). Staging folders are made at the top of the writable
// folder alone; one elsewhere is no leftover of this program's, and neither is what lies in it. A folder that cannot be
// read is passed over, and so is a symbolic link.
void clearLeftovers(const std::string& folder) {
    undoUnfinishedUnpacks(folder);
    std::vector<fs::path> temporaries;
    std::vector<fs::path> folders{folder};
    while (!folders.empty()) {
        const fs::path current = std::move(folders.back());
        folders.pop_back();
        std::error_code error;
        for (auto entry = fs::directory_iterator(current, error); !error && entry != fs::directory_iterator();
             entry.increment(error)) {
            const std::string name = entry->path().filename();
            std::error_code unknown;  // an entry that cannot be looked at is left alone
            const fs::file_status status = entry->symlink_status(unknown);
            if (fs::is_directory(status) && !isStagingFolderName(name)) {
                folders.push_back(entry->path());
            } else if (fs::is_regular_file(status) && isTemporaryName(name)) {
                temporaries.push_back(entry->path());
            }
        }
    }
    for (const fs::path& path : temporaries) {
        int descriptor = -1;
        if (isAbandoned(path, descriptor)) {
            log("removed %s, a temporary that no running program held", path.c_str());
            ::unlink(path.c_str());
            ::close(descriptor);
        }
    }
}

OwnFile readWithin(const std::string& path, const ReadBound& bound) {
    OwnFile file = path.empty() ? OwnFile{} : readOwnFile(path, bound.bytes);
    if (file.state == OwnFileState::Missing) {
        file.cause = "no such file";
    } else if (file.state == OwnFileState::TooLarge) {
        file.cause = formatText("it is %llu bytes, more than the %llu that %s may hold",
                                static_cast<unsigned long long>(file.size),
                                static_cast<unsigned long long>(bound.bytes), bound.kind);
    }
    return file;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // Never destroyed: other objects still save their files while the process exits.
    static FileUtils* const instance = new FileUtils;
    return instance;
}

void FileUtils::setResourceRoots(const std::vector<std::string>& folders) {
    const std::lock_guard lock(m_mutex);
    m_resourceRoots.clear();
    for (const std::string& folder : folders) {
        m_resourceRoots.push_back(asFolder(fs::absolute(folder)));
    }
    m_searchPaths.clear();
    m_replaceKey.clear();
    m_replaceFolders.clear();
    m_zipKeywords.clear();
    m_found.clear();
}

std::vector<std::string> FileUtils::getResourceRoots() const {
    const std::lock_guard lock(m_mutex);
    return m_resourceRoots;
}

void FileUtils::setWritablePath(const std::string& folder) {
    createDirectory(folder);
    {
        const std::lock_guard lock(m_mutex);
        m_writablePath = asFolder(fs::absolute(folder));
        m_found.clear();
    }
    // Once it is the writable folder, so that the sweep's undo knows the names that the program keeps there.
    clearLeftovers(folder);
}

std::string FileUtils::getWritablePath() const {
    const std::lock_guard lock(m_mutex);
    return m_writablePath;
}

void FileUtils::addSearchPath(const std::string& folder, bool front) {
    const std::lock_guard lock(m_mutex);
    const std::string path = redirected(asFolder(folder));
    if (front) {
        std::erase(m_searchPaths, path);
        m_searchPaths.insert(m_searchPaths.begin(), path);
    } else if (std::ranges::find(m_searchPaths, path) == m_searchPaths.end()) {
        m_searchPaths.push_back(path);
    }
    m_found.clear();
}

void FileUtils::removeSearchPath(const std::string& folder) {
    const std::lock_guard lock(m_mutex);
    std::erase(m_searchPaths, redirected(asFolder(folder)));
    m_found.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& folders) {
    const std::lock_guard lock(m_mutex);
    m_searchPaths.clear();
    for (const std::string& folder : folders) {
        m_searchPaths.push_back(redirected(asFolder(folder)));
    }
    m_found.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    const std::lock_guard lock(m_mutex);
    return m_searchPaths;
}

std::vector<std::string> FileUtils::candidates(const std::string& name) const {
    if (name.empty() || name.find('\0') != std::string::npos) {
        return {};
    }
    const std::string wanted = redirected(name);
    if (isAbsolute(wanted)) {
        return {wanted};
    }
    std::vector<std::string> paths;
    const auto addBelowRoots = [&](const std::string& relative) {
        for (const std::string& root : m_resourceRoots) {
            paths.push_back(root + relative);
        }
    };
    for (const std::string& folder : m_searchPaths) {
        if (isAbsolute(folder)) {
            paths.push_back(folder + wanted);
        } else {
            addBelowRoots(folder + wanted);
        }
    }
    addBelowRoots(wanted);
    return paths;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    const std::lock_guard lock(m_mutex);
    if (const auto known = m_found.find(name); known != m_found.end() && isFile(known->second)) {
        return known->second;
    }
    const std::vector<std::string> paths = candidates(name);
    const auto found = std::ranges::find_if(paths, isFile);
    return found == paths.end() ? std::string() : m_found[name] = *found;
}

void FileUtils::purgeCachedEntries() {
    const std::lock_guard lock(m_mutex);
    m_found.clear();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& name) const {
    const std::lock_guard lock(m_mutex);
    return std::ranges::any_of(candidates(name), isFolder);
}

void FileUtils::setReplaceResKey(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    m_replaceKey = key;
    m_found.clear();
}

void FileUtils::setReplaceFolder(const std::vector<std::string>& folders) {
    const std::lock_guard lock(m_mutex);
    m_replaceFolders = folders;
    m_found.clear();
}

void FileUtils::setReplaceZipKeyWord(const std::vector<std::string>& keywords) {
    const std::lock_guard lock(m_mutex);
    m_zipKeywords = keywords;
}

std::string FileUtils::getReplaceResKey() const {
    const std::lock_guard lock(m_mutex);
    return m_replaceKey;
}

std::vector<std::string> FileUtils::getReplaceFolder() const {
    const std::lock_guard lock(m_mutex);
    return m_replaceFolders;
}

std::vector<std::string> FileUtils::getReplaceZipKeyWord() const {
    const std::lock_guard lock(m_mutex);
    return m_zipKeywords;
}

void FileUtils::replaceCrossPath(std::string& path) const {
    const std::lock_guard lock(m_mutex);
    path = redirected(path);
}

std::string FileUtils::redirected(std::string path) const {
    if (m_replaceKey.empty() || path.find(kRedirectedTree) == std::string::npos) {
        return path;
    }
    for (const std::string& folder : m_replaceFolders) {
        if (path.find(folder + m_replaceKey + '/') != std::string::npos) {
            continue;
        }
        if (const std::size_t at = path.rfind(folder + '/'); at != std::string::npos) {
            path.insert(at + folder.size(), m_replaceKey);
            break;
        }
    }
    return path;
}

// A regular file first, as fullPathForFilename finds it; else what the read is to refuse with a line.
std::string FileUtils::placeOf(const std::string& name) const {
    if (std::string path = fullPathForFilename(name); !path.empty()) {
        return path;
    }
    const std::lock_guard lock(m_mutex);
    const std::vector<std::string> paths = candidates(name);
    const auto standing = std::ranges::find_if(paths, [](const std::string& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0;
    });
    return standing == paths.end() ? std::string() : *standing;
}

OwnFile FileUtils::readWithCause(const std::string& name, const ReadBound& bound) const {
    return readWithin(placeOf(name), bound);
}

std::optional<std::string> FileUtils::readFile(const std::string& name, const ReadBound& bound) const {
    const std::string path = placeOf(name);
    OwnFile file = readWithin(path, bound);
    if (file.state != OwnFileState::Whole && file.state != OwnFileState::Missing) {
        log("cannot read %s: %s", path.c_str(), file.cause.c_str());
    }
    return file.state == OwnFileState::Whole ? std::optional(std::move(file.bytes)) : std::nullopt;
}

std::string FileUtils::getStringFromFile(const std::string& name, const ReadBound& bound) const {
    return readFile(name, bound).value_or("");
}

bool FileUtils::writeFile(const std::string& path, std::string_view bytes) {
    const std::error_code error = replaceFile(path, bytes);
    purgeCachedEntries();
    return succeeded("write", path, error);
}

bool FileUtils::writeRegularFile(const std::string& path, std::string_view bytes) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular) {
        log("cannot write %s: %s", path.c_str(), error ? error.message().c_str() : "it is no regular file");
        return false;
    }
    return writeFile(path, bytes);
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) {
        letGo(from);
    }
    purgeCachedEntries();
    return succeeded("rename", from, error);
}

bool FileUtils::removeFile(const std::string& path) {
    const bool isRemoved = ::unlink(path.c_str()) == 0;
    const std::error_code error = isRemoved ? std::error_code() : lastError();
    const bool isAbsent = error == std::errc::no_such_file_or_directory;
    if (isRemoved || isAbsent) {
        letGo(path);
    }
    return isRemoved || (!isAbsent && succeeded("remove", path, error));
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code error;
    fs::create_directories(path, error);
    return succeeded("create the folder", path, error);
}

bool FileUtils::removeDirectory(const std::string& path) {
    std::error_code error;
    fs::remove_all(path, error);
    return succeeded("remove", path, error);
}

std::optional<std::string> FileUtils::writeTemporaryFile(const std::string& path, std::string_view bytes) {
    std::error_code error;
    std::optional<std::string> temporary = writeTemporaryFile(path, bytes, error);
    return succeeded("write", path, error) ? temporary : std::nullopt;
}

std::optional<std::string> FileUtils::writeTemporaryFile(const std::string& path, std::string_view bytes,
                                                         std::error_code& error) {
    std::string temporary;
    int descriptor = -1;
    error = writeTemporary(path, bytes, temporary, descriptor);
    if (descriptor >= 0) {
        const std::lock_guard lock(m_mutex);
        m_heldTemporaries.emplace(temporary, descriptor);
    }
    return error ? std::nullopt : std::optional(temporary);
}

// Once its name is gone, so that another program's start never takes it while it stands there.
void FileUtils::letGo(const std::string& temporary) {
    const std::lock_guard lock(m_mutex);
    if (const auto held = m_heldTemporaries.find(temporary); held != m_heldTemporaries.end()) {
        ::close(held->second);
        m_heldTemporaries.erase(held);
    }
}

bool FileUtils::unzip(const std::string& archive, const std::string& folder, const std::function<bool()>& beforeKeeping,
                      const std::function<void()>& afterKeeping, const std::vector<std::string>& supersedes,
                      const std::vector<std::string>& removes, const UnpackRecords& records) {
    std::string refusal;
    try {
        extractZip(archive, folder, beforeKeeping, afterKeeping, supersedes, removes, records);
    } catch (const std::runtime_error& error) {
        refusal = formatText("cannot unpack %s: %s", archive.c_str(), error.what());
    }
    // The retries of an update meet the same refusal of the same archive: it is said once, until another comes.
    {
        const std::lock_guard lock(m_mutex);
        if (!refusal.empty() && refusal != m_lastUnpackRefusal) {
            log("%s", refusal.c_str());
        }
        m_lastUnpackRefusal = refusal;
    }
    purgeCachedEntries();
    return refusal.empty();
}

bool staysInsideFolder(std::string_view name) {
    if (isAbsolute(name) || name.find('\0') != std::string_view::npos) {
        return false;
    }
    // Split by hand, since a start asks it of every path of every module's check file.
    bool namesSomething = false;
    for (std::size_t at = 0; at <= name.size();) {
        const std::size_t end = std::min(name.find('/', at), name.size());
        const std::string_view step = name.substr(at, end - at);
        if (step == "..") {
            return false;
        }
        namesSomething |= !step.empty() && step != ".";
        at = end + 1;
    }
    return namesSomething;
}

bool isTemporaryName(std::string_view name) {
    const auto endsInLetters = [name](std::size_t markSize) {
        return name.size() >= markSize + kTemporaryLetters &&
               std::ranges::all_of(name.substr(name.size() - kTemporaryLetters),
                                   [](unsigned char each) { return std::isalnum(each) != 0; });
    };
    // The lock file of the unpacks that its holder puts back is made first as its name, ".", and six.
    const std::string putBack = std::string(kUnpackLockFile) + ".";
    if (name.size() == putBack.size() + kTemporaryLetters && name.starts_with(putBack)) {
        return endsInLetters(putBack.size());
    }
    return std::ranges::any_of(std::array{kTemporaryMark, kDraftMark}, [&](std::string_view mark) {
        return endsInLetters(mark.size()) &&
               name.substr(name.size() - kTemporaryLetters - mark.size(), mark.size()) == mark;
    });
}

// Where the file system makes no unnamed files: a new file beside the path under a draft's name, held as this
// program's own. Between its making and its lock another program's start may take it, as it takes one that a run
// killed then left; another is made then.
int makeHeldDraft(const std::string& path, std::string& draft, std::error_code& error) {
    for (int attempt = 1; attempt <= kTemporaryTries; ++attempt) {
        draft = path + std::string(kDraftMark) + "XXXXXX";
        const int file = ::mkostemp(draft.data(), O_CLOEXEC);
        if (file < 0) {
            error = lastError();
            return -1;
        }
        if (g_draftStep) {
            g_draftStep(DraftStep::Made, draft);
        }
        const bool isLocked = ::flock(file, LOCK_EX | LOCK_NB) == 0;
        if (!isLocked && errno != EWOULDBLOCK) {
            error = lastError();
            ::unlink(draft.c_str());
            ::close(file);
            return -1;
        }
        if (isLocked && holdAsOwn(file, draft)) {
            if (g_draftStep) {
                g_draftStep(DraftStep::Held, draft);
            }
            return file;
        }
        ::close(file);  // the sweep that holds it or took it removes it
    }
    error = std::make_error_code(std::errc::resource_unavailable_try_again);
    return -1;
}

// A temporary is locked before it has a name that the start's sweep looks at, so that no sweep of another program can
// take it meanwhile: it is made unnamed in its folder, locked, and linked under its name, retried while another file
// has that name. Where the file system makes no unnamed files, it is made as a held draft (makeHeldDraft) and linked
// under its name in turn.
int makeHeldTemporary(const std::string& path, std::string& temporary, std::error_code& error) {
    std::string folder = fs::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const bool unnamed = !g_namedTemporariesOnly;
    int file = unnamed ? ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
    std::string made;
    if (file < 0) {
        if (unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            error = lastError();
            return -1;
        }
        file = makeHeldDraft(path, made, error);
        if (file < 0) {
            return -1;
        }
    } else {
        // Nothing else has this file yet, so that its lock cannot be refused for another holder.
        error = ::flock(file, LOCK_EX | LOCK_NB) == 0 ? std::error_code() : lastError();
    }
    const std::string source = made.empty() ? "/proc/self/fd/" + std::to_string(file) : made;
    for (int attempt = 1; !error; ++attempt) {
        temporary = path + std::string(kTemporaryMark) + temporaryLetters();
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary.c_str(), made.empty() ? AT_SYMLINK_FOLLOW : 0) ==
            0) {
            break;
        }
        error = lastError();
        if (error == std::errc::file_exists && attempt < kTemporaryTries) {
            error.clear();
        }
    }
    if (!made.empty()) {
        ::unlink(made.c_str());
    }
    if (error) {
        ::close(file);
        return -1;
    }
    if (g_temporaryNamed) {
        g_temporaryNamed(temporary);
    }
    return file;
}

void setTemporaryNamedHookForTests(std::function<void(const std::string& temporary)> hook) {
    g_temporaryNamed = std::move(hook);
}

void setNamedTemporariesOnlyForTests(bool namedOnly) {
    g_namedTemporariesOnly = namedOnly;
}

void setDraftHookForTests(std::function<void(DraftStep step, const std::string& draft)> hook) {
    g_draftStep = std::move(hook);
}

bool holdAsOwn(int descriptor, const std::string& path) {
    std::string ignored;
    return holdAsOwn(descriptor, path, ignored);
}

bool holdAsOwn(int descriptor, const std::string& path, std::string& cause) {
    const std::error_code injected = unzip::injected(DiskChange::Hold, path);
    if (const std::error_code refused =
            injected ? injected : (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? std::error_code() : lastError())) {
        cause = refused == std::errc::operation_would_block ? "another program holds it"
                                                            : "cannot lock it: " + refused.message();
        return false;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(descriptor, &held) != 0) {
        cause = "cannot look at it: " + lastError().message();
        return false;
    }
    if (::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        cause = "it no longer stands at its path";
        return false;
    }
    return true;
}

}  // namespace morva
