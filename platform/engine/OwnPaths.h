// The names that the program keeps for itself in the writable folder: one list for the unpack, the start's sweep and
// the records of what patches installed, so that no archive, download or module takes one of them.
#pragma once

#include <string_view>

namespace morva {

// Whether a path relative to the writable folder names, or lies in, a file or folder that the program keeps there, at
// the top or below it: its installation key, user values, version records, check lists, stores, databases and caches,
// the device's and the app's storage, the lock of its unpacks, each of those set aside as damaged, and at any depth a
// staging folder or a temporary (isHalfDoneStep). In any case of its letters, since a disk may ignore case.
[[nodiscard]] bool isOwnPath(std::string_view relative);
// Whether removing the path would take something that the program keeps: it is one (isOwnPath), a folder that holds
// one (as "platform" holds the stand-ins' store), or the writable folder itself.
[[nodiscard]] bool holdsOwnPath(std::string_view relative);
// Whether one step of a path is named, in any case, as a staging folder or a temporary, which the start's sweep would
// take for one (isStagingFolderName, isTemporaryName).
[[nodiscard]] bool isHalfDoneStep(std::string_view step);
// Whether a name is, in any case, that of the lock of the unpacks into a folder (kUnpackLockFile).
[[nodiscard]] bool isUnpackLockName(std::string_view name);

}  // namespace morva
