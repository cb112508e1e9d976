// The names that the program keeps for itself in the writable folder: one list for the unpack, the start's sweep and
// the records of what patches installed, so that no archive, download or module takes one of them.
#pragma once

#include <string_view>

namespace morva {

// Whether a path relative to the writable folder names, or lies in, a file or folder that the program keeps there: its
// installation key, user values, version records, check lists, stores and databases, the lock of its unpacks, each of
// those set aside as damaged, and at any depth a staging folder or a temporary (isStagingFolderName, isTemporaryName).
[[nodiscard]] bool isOwnPath(std::string_view relative);

}  // namespace morva
