#pragma once

#include <filesystem>
#include <string_view>

// The names of the unpack: of its folders, of its staging folder and of what that holds.
namespace morva::unzip {

inline constexpr char kStagingPattern[] = ".unzip-XXXXXX";
// In the staging folder, from before the first file moves into place until the last has: what the moves change.
inline constexpr char kPlanFile[] = "plan";
inline constexpr char kAsideSuffix[] = ".old";
// Added to the name of a staging folder whose plan cannot be followed, which is then no longer taken for one.
inline constexpr char kLeftSuffix[] = ".left";

// Absolute and without a trailing "/".
std::filesystem::path folderPath(const std::filesystem::path& folder);
// Where this program makes the staging folder of an unpack into the folder: in the writable folder, where the start's
// sweep looks, when the folder lies inside it, and else in the folder itself.
std::filesystem::path stagingPlace(const std::filesystem::path& destination);
// Whether the folder, absolute and without a trailing "/", is the writable folder.
bool isWritableFolder(const std::filesystem::path& folder);
// Whether a path relative to `place`, where unpacks stage, names what the program keeps there for itself: in the
// writable folder each of its own names (isOwnPath), and in any other the lock of its unpacks.
bool isKeptName(const std::filesystem::path& place, std::string_view relative);
// Whether a path relative to `place` names a record that the program may write with an unpack: what it keeps for itself
// in the writable folder, other than the lock of its unpacks.
bool isRecordName(const std::filesystem::path& place, std::string_view relative);
// Whether a file at that path would stand where a folder must that holds what the program keeps there for itself.
bool blocksKeptName(const std::filesystem::path& place, std::string_view relative);

// A step named, in any case, as a staging folder or a temporary would be taken for one by the start's sweep.
bool hasReservedStep(const std::filesystem::path& name);
// Of a path that a plan names relative to a folder.
bool isPlainInside(std::string_view relative);
bool isStagedName(std::string_view name);

}  // namespace morva::unzip
