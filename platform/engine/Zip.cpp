#include "platform/engine/Zip.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include "platform/engine/Descriptor.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/json/Json.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using Entry = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

constexpr char kStagingPattern[] = ".unzip-XXXXXX";
// In the staging folder, from before the first file moves into place until the last has: what the moves change.
constexpr char kPlanFile[] = "plan";
constexpr char kPlanDraft[] = "plan.draft";
constexpr char kAsideSuffix[] = ".old";
// Added to the name of a staging folder whose plan cannot be followed, which is then no longer taken for one.
constexpr char kLeftSuffix[] = ".left";
// The plan's member that, in this form, gives the unpack's folder relative to the folder that holds the staging folder.
constexpr char kFolderMember[] = "folder";
constexpr char kSameFolder[] = ".";

constexpr char kMaxBytesSetting[] = "unpack.maxBytes";
constexpr std::int64_t kDefaultMaxBytes = std::int64_t{4} << 30;
constexpr char kMaxEntriesSetting[] = "unpack.maxEntries";
constexpr std::int64_t kDefaultMaxEntries = 100'000;
// Of making a staging folder that another program's start takes for a leftover before this one has locked it.
constexpr int kStagingTries = 8;
// Of a staged file's name, which is the number of its entry.
constexpr std::size_t kLongestStagedName = 20;

ExtractionHook& hook() {
    static ExtractionHook each;
    return each;
}

DiskHook& diskHook() {
    static DiskHook each;
    return each;
}

void reachStep(std::size_t step) {
    if (hook()) {
        hook()(step);
    }
}

std::error_code lastError() {
    return {errno, std::generic_category()};
}

[[noreturn]] void fail(const std::string& what, std::error_code error) {
    throw std::runtime_error(what + ": " + error.message());
}

void check(std::error_code error, const std::string& what) {
    if (error) {
        fail(what, error);
    }
}

// ---- Changes on the disk, each through the hook ----

std::error_code injected(DiskChange change, const fs::path& path, const fs::path& to = {}) {
    return diskHook() ? diskHook()(change, path, to) : std::error_code();
}

std::error_code renamed(const fs::path& from, const fs::path& to) {
    if (const std::error_code error = injected(DiskChange::Rename, from, to)) {
        return error;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code linked(const fs::path& from, const fs::path& to) {
    if (const std::error_code error = injected(DiskChange::Link, from, to)) {
        return error;
    }
    return ::link(from.c_str(), to.c_str()) == 0 ? std::error_code() : lastError();
}

std::error_code removed(const fs::path& path) {
    if (const std::error_code error = injected(DiskChange::Remove, path)) {
        return error;
    }
    return ::unlink(path.c_str()) == 0 || errno == ENOENT ? std::error_code() : lastError();
}

// A file's content, or a folder's names.
std::error_code synced(const fs::path& path) {
    if (const std::error_code error = injected(DiskChange::Sync, path)) {
        return error;
    }
    const Descriptor opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!opened.isOpen()) {
        return lastError();
    }
    return ::fsync(opened.get()) == 0 ? std::error_code() : lastError();
}

// All that has been written to the disk that the path lies on: for many files, far cheaper than a sync of each.
std::error_code syncedDisk(const fs::path& path) {
    if (const std::error_code error = injected(DiskChange::Sync, path)) {
        return error;
    }
    const Descriptor opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!opened.isOpen()) {
        return lastError();
    }
    return ::syncfs(opened.get()) == 0 ? std::error_code() : lastError();
}

std::error_code writeAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno != EINTR) {
            return lastError();
        }
        bytes += std::max<ssize_t>(written, 0);
        size -= static_cast<std::size_t>(std::max<ssize_t>(written, 0));
    }
    return {};
}

// Whether something stands at the path, without following a link; nullopt with the cause when that cannot be told.
std::optional<bool> isPresent(const fs::path& path, std::error_code& cause) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        return true;
    }
    if (errno == ENOENT) {
        return false;
    }
    cause = lastError();
    return std::nullopt;
}

// ---- Folders and names ----

// Absolute and without a trailing "/".
fs::path folderPath(const fs::path& folder) {
    fs::path path = fs::absolute(folder).lexically_normal();
    if (!path.has_filename() && path != path.root_path()) {
        path = path.parent_path();
    }
    return path;
}

bool isWithin(const fs::path& path, const fs::path& folder) {
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

// Where this program makes the staging folder of an unpack into the folder: in the writable folder, where the start's
// sweep looks, when the folder lies inside it, and else in the folder itself.
fs::path stagingPlace(const fs::path& destination) {
    const std::string writable = FileUtils::getInstance()->getWritablePath();
    if (writable.empty()) {
        return destination;
    }
    const fs::path root = folderPath(writable);
    return isWithin(destination, root) ? root : destination;
}

// A step named as a staging folder or a temporary would be taken for one by the start's sweep.
bool hasReservedStep(const fs::path& name) {
    return std::ranges::any_of(name, [](const fs::path& step) {
        return isStagingFolderName(step.native()) || isTemporaryName(step.native());
    });
}

// Of a path that a plan names relative to a folder.
bool isPlainInside(std::string_view relative) {
    return staysInsideFolder(relative) && !hasReservedStep(relative);
}

bool isStagedName(std::string_view name) {
    return !name.empty() && name.size() <= kLongestStagedName &&
           std::ranges::all_of(name, [](unsigned char each) { return std::isdigit(each) != 0; });
}

// ---- The archive ----

// The archive's end record, which tells how many entries its directory holds, and its zip64 form for more than 65,534.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::size_t kEndRecordBytes = 22;
constexpr std::size_t kEndEntriesAt = 10;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kCountInZip64 = 0xFFFF;
constexpr std::uint32_t kLocatorSignature = 0x07064b50;
constexpr std::size_t kLocatorBytes = 20;
constexpr std::size_t kLocatorEndAt = 8;
constexpr std::uint32_t kEnd64Signature = 0x06064b50;
constexpr std::size_t kEnd64EntriesAt = 32;
constexpr std::size_t kEnd64Bytes = kEnd64EntriesAt + sizeof(std::uint64_t);

template <typename Number>
Number littleEndian(const std::string& bytes, std::size_t at) {
    Number value = 0;
    for (std::size_t each = sizeof(Number); each-- > 0;) {
        value = static_cast<Number>(value << 8U) | static_cast<unsigned char>(bytes[at + each]);
    }
    return value;
}

std::string bytesAt(std::ifstream& file, std::uint64_t at, std::size_t size) {
    std::string bytes(size, '\0');
    file.clear();
    file.seekg(static_cast<std::streamoff>(at));
    file.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

// The most entries that any end record at the archive's end declares, read before the directory is, whose reading takes
// memory and time for each entry; 0 when none can be read, which the opening then reports.
std::uint64_t mostDeclaredEntries(const fs::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    if (size < static_cast<std::streamoff>(kEndRecordBytes)) {
        return 0;
    }
    const std::uint64_t tailAt = static_cast<std::uint64_t>(
        std::max<std::streamoff>(0, size - static_cast<std::streamoff>(kEndRecordBytes + kLongestComment)));
    const std::string tail = bytesAt(file, tailAt, static_cast<std::size_t>(size) - tailAt);
    std::uint64_t most = 0;
    for (std::size_t at = 0; at + kEndRecordBytes <= tail.size(); ++at) {
        if (littleEndian<std::uint32_t>(tail, at) != kEndSignature) {
            continue;
        }
        std::uint64_t entries = littleEndian<std::uint16_t>(tail, at + kEndEntriesAt);
        if (entries == kCountInZip64 && at >= kLocatorBytes &&
            littleEndian<std::uint32_t>(tail, at - kLocatorBytes) == kLocatorSignature) {
            const std::string end64 =
                bytesAt(file, littleEndian<std::uint64_t>(tail, at - kLocatorBytes + kLocatorEndAt), kEnd64Bytes);
            if (end64.size() == kEnd64Bytes && littleEndian<std::uint32_t>(end64, 0) == kEnd64Signature) {
                entries = littleEndian<std::uint64_t>(end64, kEnd64EntriesAt);
            }
        }
        most = std::max(most, entries);
    }
    return most;
}

Archive openArchive(const fs::path& path) {
    int code = 0;
    Archive archive(zip_open(path.c_str(), ZIP_RDONLY, &code), &zip_discard);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string cause = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw std::runtime_error(cause);
    }
    return archive;
}

struct Contents {
    std::vector<std::string> names;
    std::vector<std::uint64_t> sizes;  // as each entry declares them
    UnpackSize size;
};

Contents checkedContents(zip_t* archive) {
    Contents contents;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    contents.size.entries = static_cast<std::uint64_t>(std::max<zip_int64_t>(count, 0));
    if (const std::string refusal = unpackRefusal(contents.size, UnpackLimits::fromSettings(), {}); !refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (!name || zip_stat_index(archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) {
            throw std::runtime_error(zip_strerror(archive));
        }
        const std::string& added = contents.names.emplace_back(name);
        if (added != "./" && !staysInsideFolder(added)) {
            throw std::runtime_error("the entry \"" + added + "\" leaves the folder");
        }
        if (hasReservedStep(added)) {
            throw std::runtime_error("the entry \"" + added + "\" is named as a staging folder or a temporary");
        }
        contents.sizes.push_back(stat.size);
        contents.size.declaredBytes =
            stat.size > std::numeric_limits<std::uint64_t>::max() - contents.size.declaredBytes
                ? std::numeric_limits<std::uint64_t>::max()
                : contents.size.declaredBytes + stat.size;
    }
    return contents;
}

DiskRoom roomOf(const fs::path& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) {
        fail("cannot look at the disk of " + folder.string(), lastError());
    }
    return {.freeBytes = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize, .blockBytes = disk.f_frsize};
}

// Stops at the size that the entry declares, so that an entry cannot write more than the checks allowed for.
void copyEntry(zip_t* archive, std::size_t index, const std::string& name, std::uint64_t declared,
               const fs::path& target) {
    check(injected(DiskChange::Write, target), "cannot write " + target.string());
    const Entry entry(zip_fopen_index(archive, index, 0), &zip_fclose);
    if (!entry) {
        throw std::runtime_error(zip_strerror(archive));
    }
    const Descriptor file(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file.isOpen()) {
        fail("cannot create " + target.string(), lastError());
    }
    std::array<char, 64 * 1024> chunk;
    std::uint64_t written = 0;
    while (const zip_int64_t size = zip_fread(entry.get(), chunk.data(), chunk.size())) {
        if (size < 0) {
            throw std::runtime_error(zip_file_strerror(entry.get()));
        }
        written += static_cast<std::uint64_t>(size);
        if (written > declared) {
            throw std::runtime_error("the entry \"" + name + "\" holds more than the " + std::to_string(declared) +
                                     " bytes that it declares");
        }
        check(writeAll(file.get(), chunk.data(), static_cast<std::size_t>(size)), "cannot write " + target.string());
    }
}

// ---- The plan ----

struct Move {
    fs::path target;     // relative to the unpack's folder
    std::string staged;  // a plain name in the staging folder
};

// With every path absolute, and checked to lie inside the folder that holds the staging folder.
struct Plan {
    fs::path folder;
    std::vector<fs::path> made;
    std::vector<Move> moves;
};

void writePlan(const fs::path& staging, const fs::path& place, const fs::path& destination,
               const std::vector<fs::path>& made, const std::vector<Move>& moves) {
    json::Document plan(rapidjson::kObjectType);
    auto& allocator = plan.GetAllocator();
    const auto text = [&](const fs::path& path) { return json::Value(path.generic_string().c_str(), allocator); };
    json::Value folders(rapidjson::kArrayType);
    for (const fs::path& folder : made) {
        folders.PushBack(text(folder.lexically_relative(place)), allocator);
    }
    json::Value placed(rapidjson::kArrayType);
    for (const auto& [target, staged] : moves) {
        json::Value move(rapidjson::kArrayType);
        move.PushBack(text(target), allocator);
        move.PushBack(json::Value(staged.c_str(), allocator), allocator);
        placed.PushBack(move, allocator);
    }
    plan.AddMember(kFolderMember, text(destination.lexically_relative(place)), allocator);
    plan.AddMember("made", folders, allocator);
    plan.AddMember("moves", placed, allocator);
    const std::string bytes = json::Write(plan);
    const fs::path draft = staging / kPlanDraft;
    const std::string what = "cannot write the plan " + draft.string();
    check(injected(DiskChange::Write, draft), what);
    {
        const Descriptor file(::open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (!file.isOpen()) {
            fail(what, lastError());
        }
        check(writeAll(file.get(), bytes.data(), bytes.size()), what);
    }
    check(synced(draft), what);
    check(renamed(draft, staging / kPlanFile), what);
    check(synced(staging), what);
}

// Of a path that a plan of the earlier form names absolutely: relative to the folder, when it lies inside it.
std::optional<std::string> insideOf(const fs::path& place, const std::string& absolute) {
    const fs::path path(absolute);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    const std::string relative = path.lexically_normal().lexically_relative(place).generic_string();
    return isPlainInside(relative) ? std::optional(relative) : std::nullopt;
}

// Trusts nothing: each path must lie inside the folder that holds the staging folder, through no staging folder or
// temporary, and each staged name must be a plain one. A plan of the earlier form, whose paths are absolute, is
// followed when they all lie inside that folder. The cause when the plan cannot be followed.
std::variant<Plan, std::string> readPlan(const json::Value& plan, const fs::path& place) {
    const json::Value& made = json::Member(plan, "made");
    const json::Value& moves = json::Member(plan, "moves");
    if (!plan.IsObject() || !made.IsArray() || !moves.IsArray()) {
        return "it is not a plan of this program's";
    }
    const json::Value* folderMember = json::Find(plan, kFolderMember);
    const bool isRelative = folderMember != nullptr;
    // Of the earlier form, the staging folder lay in the unpack's folder.
    Plan followed{.folder = place};
    if (isRelative) {
        const std::string folder = json::TextOr(*folderMember, "");
        if (folder != kSameFolder && !isPlainInside(folder)) {
            return "its folder \"" + folder + "\" lies outside " + place.string();
        }
        followed.folder = (place / folder).lexically_normal();
    }
    const auto inside = [&](const std::string& text) {
        return isRelative ? (isPlainInside(text) ? std::optional(text) : std::nullopt) : insideOf(place, text);
    };
    for (const json::Value& folder : json::Elements(made)) {
        const std::string text = json::TextOr(folder, "");
        if (!isRelative && fs::path(text).lexically_normal() == place) {
            continue;  // the one that held the staging folder, which stays
        }
        const std::optional<std::string> relative = inside(text);
        if (!relative) {
            return "it names the folder \"" + text + "\", which lies outside " + place.string();
        }
        followed.made.push_back((place / *relative).lexically_normal());
    }
    for (const json::Value& move : json::Elements(moves)) {
        const std::string target = json::TextOr(json::Element(move, 0), "");
        const std::string staged = json::TextOr(json::Element(move, 1), "");
        const std::optional<std::string> relative = inside(target);
        if (!relative) {
            return "it names the file \"" + target + "\", which lies outside " + place.string();
        }
        if (!isStagedName(staged)) {
            return "it names the staged file \"" + staged + "\", which is no plain name";
        }
        followed.moves.push_back({.target = *relative, .staged = staged});
    }
    return followed;
}

// ---- Undoing ----

// Each move's state shows in the staging folder: its staged file is still there until it has moved in, and what it
// replaced waits beside it. A move is taken back in the same steps, the placed file back to its staged name and then
// what it replaced into place, so that an undo cut short leaves each move in a state that the next undo reads alike.
// Taken back last first, so that a target that two entries name ends as it was. The cause of the step that failed, at
// which it stops, so that what it has not taken back stays for the next undo.
std::string undoneMoves(const fs::path& staging, const Plan& plan) {
    for (std::size_t step = plan.moves.size(); step-- > 0;) {
        reachStep(step);
        const fs::path target = (plan.folder / plan.moves[step].target).lexically_normal();
        const fs::path staged = staging / plan.moves[step].staged;
        const fs::path aside = staging / (plan.moves[step].staged + kAsideSuffix);
        std::error_code cause;
        const std::optional<bool> isStaged = isPresent(staged, cause);
        const std::optional<bool> isPlaced = isStaged == false ? isPresent(target, cause) : false;
        if (isPlaced == true) {
            cause = renamed(target, staged);
        }
        const std::optional<bool> isAside = cause ? std::nullopt : isPresent(aside, cause);
        if (isAside == true) {
            cause = renamed(aside, target);
        }
        if (cause) {
            return "cannot put back " + target.string() + ": " + cause.message();
        }
    }
    return {};
}

enum class Undo { Undone, Unplanned, Unfollowable, Failed };

struct UndoOutcome {
    Undo kind;
    std::string cause;
};

std::optional<std::string> readWhole(const fs::path& path, std::error_code& cause) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (isPresent(path, cause) == false) {
            return std::nullopt;
        }
        cause = cause ? cause : std::make_error_code(std::errc::io_error);
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) {
        cause = std::make_error_code(std::errc::io_error);
    }
    return bytes.str();
}

// Of a staging folder that the caller holds, in the folder `place`. Once the moves are taken back, the folders that the
// unpack made go while the plan still names them, and then the plan, and last the staging folder.
UndoOutcome undoStaging(const fs::path& staging, const fs::path& place) {
    const fs::path planFile = staging / kPlanFile;
    std::error_code cause;
    const std::optional<std::string> bytes = readWhole(planFile, cause);
    if (cause) {
        return {Undo::Failed, "cannot read " + planFile.string() + ": " + cause.message()};
    }
    if (bytes) {
        const std::optional<json::Document> parsed = json::Parse(*bytes);
        if (!parsed) {
            return {Undo::Unfollowable, "its plan is not JSON"};
        }
        const std::variant<Plan, std::string> plan = readPlan(*parsed, place);
        if (const std::string* refusal = std::get_if<std::string>(&plan)) {
            return {Undo::Unfollowable, "its plan cannot be followed: " + *refusal};
        }
        const Plan& followed = std::get<Plan>(plan);
        if (std::string failed = undoneMoves(staging, followed); !failed.empty()) {
            return {Undo::Failed, std::move(failed)};
        }
        if (const std::error_code error = syncedDisk(staging)) {
            return {Undo::Failed, "cannot sync " + staging.string() + ": " + error.message()};
        }
        for (auto folder = followed.made.rbegin(); folder != followed.made.rend(); ++folder) {
            ::rmdir(folder->c_str());  // only while it is empty
        }
        if (const std::error_code error = removed(planFile)) {
            return {Undo::Failed, "cannot remove " + planFile.string() + ": " + error.message()};
        }
        reachStep(followed.moves.size());
    }
    std::error_code ignored;  // without its plan, what stays goes at the next start
    fs::remove_all(staging, ignored);
    return {bytes ? Undo::Undone : Undo::Unplanned, {}};
}

// ---- Extracting ----

// A staging folder of this program's, locked for as long as it lives, and removed with it unless it waits for an undo.
class Staging {
public:
    explicit Staging(const fs::path& place) {
        for (int attempt = 0; attempt < kStagingTries && m_descriptor < 0; ++attempt) {
            std::string pattern = (place / kStagingPattern).string();
            if (!::mkdtemp(pattern.data())) {
                fail("cannot create a folder in " + place.string(), lastError());
            }
            const int descriptor = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            if (descriptor >= 0 && holdAsOwn(descriptor, pattern)) {
                m_descriptor = descriptor;
                m_path = pattern;
            } else if (descriptor >= 0) {
                ::close(descriptor);  // another program's start has taken it for a leftover, and removes it
            }
        }
        if (m_descriptor < 0) {
            throw std::runtime_error("cannot keep a staging folder in " + place.string() +
                                     ": another program's start takes each");
        }
    }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;
    ~Staging() {
        if (!m_waitsForUndo) {
            std::error_code ignored;
            fs::remove_all(m_path, ignored);
        }
        ::close(m_descriptor);
    }

    [[nodiscard]] const fs::path& path() const { return m_path; }
    void waitForUndo() { m_waitsForUndo = true; }

private:
    fs::path m_path;
    int m_descriptor = -1;
    bool m_waitsForUndo = false;
};

// The folders that an unpack needs and that are missing, parents first, each looked at once.
class MissingFolders {
public:
    // The top one, which exists.
    explicit MissingFolders(fs::path place) { m_known.insert(std::move(place)); }

    void add(const fs::path& folder) {
        std::vector<fs::path> chain;
        for (fs::path standing = folder; !m_known.contains(standing); standing = standing.parent_path()) {
            m_known.insert(standing);
            std::error_code unknown;
            if (fs::exists(fs::symlink_status(standing, unknown))) {
                if (!fs::is_directory(standing, unknown)) {
                    throw std::runtime_error("a file stands where the folder " + standing.string() + " must go");
                }
                break;
            }
            chain.push_back(standing);
        }
        m_missing.insert(m_missing.end(), chain.rbegin(), chain.rend());
    }

    [[nodiscard]] const std::vector<fs::path>& missing() const { return m_missing; }

private:
    std::set<fs::path> m_known;
    std::vector<fs::path> m_missing;
};

// The folder, and those above it, that an unpack into a folder outside the writable folder makes before its staging
// folder; removed again when it fails.
class OuterFolders {
public:
    explicit OuterFolders(const fs::path& folder) {
        std::vector<fs::path> missing;
        std::error_code unknown;
        for (fs::path standing = folder;
             standing.has_relative_path() && !fs::exists(fs::symlink_status(standing, unknown));
             standing = standing.parent_path()) {
            missing.push_back(standing);
        }
        for (auto each = missing.rbegin(); each != missing.rend(); ++each) {
            std::error_code error;
            if (!fs::create_directory(*each, error) && error) {
                fail("cannot create the folder " + each->string(), error);
            }
            m_made.push_back(*each);
        }
        if (!fs::is_directory(folder, unknown)) {
            throw std::runtime_error("a file stands where the folder " + folder.string() + " must go");
        }
    }
    OuterFolders(const OuterFolders&) = delete;
    OuterFolders& operator=(const OuterFolders&) = delete;
    ~OuterFolders() {
        if (!m_isKept) {
            for (auto made = m_made.rbegin(); made != m_made.rend(); ++made) {
                ::rmdir(made->c_str());
            }
        }
    }
    void keep() { m_isKept = true; }

private:
    std::vector<fs::path> m_made;
    bool m_isKept = false;
};

// The file that stood there waits in the staging folder under `aside`, linked there first, so that the target names a
// whole file at every moment, also for another program that reads it or replaces it meanwhile.
void placeFile(const fs::path& staged, const fs::path& target, const fs::path& aside) {
    std::error_code unknown;
    const fs::file_status standing = fs::symlink_status(target, unknown);
    if (fs::is_directory(standing)) {
        throw std::runtime_error("a folder stands where the file " + target.string() + " must go");
    }
    if (fs::exists(standing)) {
        check(linked(target, aside), "cannot set aside " + target.string());
    }
    check(renamed(staged, target), "cannot move " + staged.string() + " to " + target.string());
}

void logUndo(const fs::path& staging, const UndoOutcome& outcome, bool isSetAside) {
    switch (outcome.kind) {
        case Undo::Unplanned:
            log("removed %s, the staging folder of an unpack that did not end", staging.c_str());
            break;
        case Undo::Undone:
            log("removed %s, the staging folder of an unpack that did not end, and put back what it had moved",
                staging.c_str());
            break;
        case Undo::Unfollowable:
            log("cannot undo the unpack of %s: %s; it %s", staging.c_str(), outcome.cause.c_str(),
                isSetAside ? ("stays as it is, renamed " + staging.filename().string() + kLeftSuffix).c_str()
                           : "stays as it is");
            break;
        case Undo::Failed:
            log("cannot undo the unpack of %s: %s; it stays for the next start to undo", staging.c_str(),
                outcome.cause.c_str());
            break;
    }
}

}  // namespace

UnpackLimits UnpackLimits::fromSettings() {
    return {.maxEntries = static_cast<std::uint64_t>(Settings::number(kMaxEntriesSetting, kDefaultMaxEntries)),
            .maxBytes = static_cast<std::uint64_t>(Settings::number(kMaxBytesSetting, kDefaultMaxBytes))};
}

std::string unpackRefusal(const UnpackSize& size, const UnpackLimits& limits, const std::optional<DiskRoom>& disk) {
    if (size.entries > limits.maxEntries) {
        return "it holds " + std::to_string(size.entries) + " entries, more than the limit of " +
               std::to_string(limits.maxEntries);
    }
    if (size.declaredBytes > limits.maxBytes) {
        return "its entries declare " + std::to_string(size.declaredBytes) + " bytes, more than the limit of " +
               std::to_string(limits.maxBytes);
    }
    if (!disk) {
        return {};
    }
    // Each file takes whole blocks.
    std::uint64_t needed = 0;
    if (__builtin_mul_overflow(size.entries, disk->blockBytes, &needed) ||
        __builtin_add_overflow(needed, size.declaredBytes, &needed) ||
        __builtin_add_overflow(needed, kUnpackSpareBytes, &needed) || needed > disk->freeBytes) {
        return "its entries take " + std::to_string(size.declaredBytes) + " bytes and the disk has " +
               std::to_string(disk->freeBytes) + " free, of which it leaves " + std::to_string(kUnpackSpareBytes);
    }
    return {};
}

bool isStagingFolderName(std::string_view name) {
    constexpr std::string_view pattern = kStagingPattern;
    const std::size_t prefix = pattern.find('X');
    return name.size() == pattern.size() && name.substr(0, prefix) == pattern.substr(0, prefix) &&
           std::ranges::all_of(name.substr(prefix), [](unsigned char each) { return std::isalnum(each) != 0; });
}

void setExtractionHook(ExtractionHook each) {
    hook() = std::move(each);
}

void setDiskHook(DiskHook each) {
    diskHook() = std::move(each);
}

void extractZip(const fs::path& archive, const fs::path& folder, const std::function<bool()>& beforeKeeping,
                const std::function<void()>& afterKeeping) {
    if (const std::string refusal =
            unpackRefusal({.entries = mostDeclaredEntries(archive)}, UnpackLimits::fromSettings(), {});
        !refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    const Archive opened = openArchive(archive);
    const Contents contents = checkedContents(opened.get());
    const fs::path destination = folderPath(folder);
    const fs::path place = stagingPlace(destination);
    OuterFolders outer(place);
    if (!undoUnfinishedUnpacks(place)) {
        throw std::runtime_error("an earlier unpack in " + place.string() + " is still to be undone");
    }
    if (const std::string refusal = unpackRefusal(contents.size, UnpackLimits::fromSettings(), roomOf(place));
        !refusal.empty()) {
        throw std::runtime_error(refusal);
    }
    Staging staging(place);
    MissingFolders folders(place);
    std::vector<Move> moves;
    for (std::size_t index = 0; index < contents.names.size(); ++index) {
        const fs::path target = (destination / contents.names[index]).lexically_normal();
        folders.add(target.parent_path());
        if (target.has_filename()) {
            moves.push_back({.target = target.lexically_relative(destination), .staged = std::to_string(index)});
            copyEntry(opened.get(), index, contents.names[index], contents.sizes[index],
                      staging.path() / moves.back().staged);
        }
    }
    check(syncedDisk(staging.path()), "cannot sync " + staging.path().string());
    writePlan(staging.path(), place, destination, folders.missing(), moves);
    try {
        for (const fs::path& missing : folders.missing()) {
            std::error_code error;
            if (!fs::create_directory(missing, error) && error) {
                fail("cannot create the folder " + missing.string(), error);
            }
        }
        for (std::size_t step = 0; step < moves.size(); ++step) {
            reachStep(step);
            const auto& [target, staged] = moves[step];
            placeFile(staging.path() / staged, destination / target, staging.path() / (staged + kAsideSuffix));
        }
        check(syncedDisk(staging.path()), "cannot sync " + staging.path().string());
        if (beforeKeeping && !beforeKeeping()) {
            throw std::runtime_error("the unpacked files cannot be kept");
        }
        // Once the plan is gone, a later start leaves the files in place.
        check(removed(staging.path() / kPlanFile), "cannot keep the unpack of " + staging.path().string());
        check(synced(staging.path()), "cannot keep the unpack of " + staging.path().string());
    } catch (const std::runtime_error& error) {
        const UndoOutcome undo = undoStaging(staging.path(), place);
        if (undo.kind != Undo::Undone) {
            staging.waitForUndo();
            throw std::runtime_error(std::string(error.what()) + "; and what it had moved cannot be put back (" +
                                     undo.cause + "), and waits in " + staging.path().string() + " for the next start");
        }
        throw;
    }
    outer.keep();
    if (afterKeeping) {
        afterKeeping();
    }
    reachStep(moves.size());
}

namespace {

std::vector<fs::path> stagingFoldersIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (auto entry = fs::directory_iterator(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error)) {
        std::error_code unknown;
        if (isStagingFolderName(entry->path().filename().native()) &&
            fs::is_directory(entry->symlink_status(unknown))) {
            found.push_back(entry->path());
        }
    }
    return found;
}

// Held until it closes, when no running program holds the staging folder; else closed.
Descriptor abandoned(const fs::path& staging) {
    const int descriptor = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor >= 0 && !holdAsOwn(descriptor, staging)) {
        ::close(descriptor);
        return Descriptor(-1);
    }
    return Descriptor(descriptor);
}

}  // namespace

bool undoUnfinishedUnpacks(const fs::path& folder) {
    const fs::path place = folderPath(folder);
    bool isClear = true;
    for (const fs::path& staging : stagingFoldersIn(folder)) {
        const Descriptor held = abandoned(staging);
        if (!held.isOpen()) {
            continue;  // a running program's, or gone meanwhile
        }
        const UndoOutcome outcome = undoStaging(staging, place);
        bool isSetAside = false;
        if (outcome.kind == Undo::Unfollowable) {
            isSetAside = !renamed(staging, staging.string() + kLeftSuffix);
        }
        isClear &= outcome.kind == Undo::Undone || outcome.kind == Undo::Unplanned || isSetAside;
        logUndo(staging, outcome, isSetAside);
    }
    return isClear;
}

namespace {

// Of the staging folders that no running program holds, or of all.
std::vector<std::string> plannedPaths(const fs::path& folder, bool isRunningToo) {
    const fs::path place = folderPath(folder);
    std::vector<std::string> paths;
    for (const fs::path& staging : stagingFoldersIn(folder)) {
        const Descriptor held = abandoned(staging);
        std::error_code cause;
        const std::optional<std::string> bytes =
            held.isOpen() || isRunningToo ? readWhole(staging / kPlanFile, cause) : std::nullopt;
        const std::optional<json::Document> parsed = bytes ? json::Parse(*bytes) : std::nullopt;
        const std::variant<Plan, std::string> plan = parsed ? readPlan(*parsed, place) : std::string();
        if (const Plan* followed = std::get_if<Plan>(&plan)) {
            for (const Move& move : followed->moves) {
                paths.push_back(
                    (followed->folder / move.target).lexically_normal().lexically_relative(place).generic_string());
            }
        }
    }
    std::ranges::sort(paths);
    return paths;
}

}  // namespace

std::vector<std::string> pathsOfUnfinishedUnpacks(const fs::path& folder) {
    return plannedPaths(folder, false);
}

std::vector<std::string> pathsOfUnpacksUnderWay(const fs::path& folder) {
    return plannedPaths(folder, true);
}

}  // namespace morva
