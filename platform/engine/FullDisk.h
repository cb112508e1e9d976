// Whether a write of the run's files has failed because its disk is full, or the user's quota used up. Until a write to
// that disk succeeds again, once room has been made, the run cannot keep its files, which its screens can say.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace morva {

// The disk of the last write that found no room.
struct FilledUpDisk {
    std::string folder;  // of the file that could not be written
    std::string cause;   // as the system gives it
};

// Each writer of files tells the outcome of its writes. Any thread.
void noteWriteFailure(const std::error_code& cause, const std::filesystem::path& file);
void noteWriteSuccess(const std::filesystem::path& file);
[[nodiscard]] bool hasDiskFilledUp();
[[nodiscard]] std::optional<FilledUpDisk> filledUpDisk();

}  // namespace morva
