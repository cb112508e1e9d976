// Reading a file whole within a size for its kind, as the program reads back what it wrote for itself in the writable
// folder, and as FileUtils reads every other file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace morva {

// What a bounded read found. A file that is not what it must be is the caller's to tell; a read that failed is that
// moment's error, and leaves the file where it is.
enum class OwnFileState {
    Missing = 0,   // nothing stands at the path
    Whole = 1,     // read whole, within the limit
    NotAFile = 2,  // a folder or another kind of entry stands in its place
    TooLarge = 3,  // longer than the limit, and not read
    Failed = 4,    // it could not be opened or read just now (EIO, EMFILE, ...)
};

struct OwnFile {
    OwnFileState state = OwnFileState::Missing;
    std::string bytes;       // when whole
    std::string cause;       // for a file that is no file, too large or could not be read
    std::uint64_t size = 0;  // of one too large, as far as it was measured
};

// Whether a read takes the file that a symbolic link at the path leads to, or takes the link for no file (NotAFile).
enum class Links { Follow, Refuse };

// Never more than `limit` bytes are held, whatever the file says of its size.
[[nodiscard]] OwnFile readOwnFile(const std::string& path, std::uint64_t limit, Links links = Links::Follow);

// Whether what stands at the path is spoiled and should be set aside: a folder in its place, or a size past its limit.
[[nodiscard]] bool isSpoiled(OwnFileState state);

// A record that is a line of a few texts, such as the identity of an installation: far above what it holds.
inline constexpr std::uint64_t kSmallRecordLimit = 64 * 1024;

// The record's bytes when it is read whole within the limit. A spoiled one is set aside, and a read that fails leaves
// it where it is, each with a line; both answer nothing.
[[nodiscard]] std::optional<std::string> readOwnRecord(const std::string& path, std::uint64_t limit);

// The limits of the files that the program keeps, from settings.json, in bytes.
[[nodiscard]] std::uint64_t userValuesLimit();
[[nodiscard]] std::uint64_t recordListLimit();

// For tests: the steps of a read at which a failure can be made to happen.
enum class ReadStep { Open = 0, Measure = 1, Read = 2 };
// Answers the errno that the step of a read of the path fails with, or 0 to let it run.
using ReadFault = std::function<int(const std::string& path, ReadStep step)>;
// Empty to make no failures. Any thread; set it while no read runs.
void setReadFault(ReadFault fault);
// The errno that the fault makes the step of a read of the path fail with, or 0: for the other reads of files.
[[nodiscard]] int injectedReadFault(const std::string& path, ReadStep step);

}  // namespace morva
