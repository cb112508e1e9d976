#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/engine/Descriptor.h"

// The staging folders of a place's unpacks, each held (flock of the folder) by the program whose unpack made it from
// its making until it is gone, so that a living one is told by its holder, whatever became of the lock file.
namespace morva::unzip {

// The staging folders at the top of the folder; nullopt, with the cause, when its names cannot be read. What goes
// meanwhile was never there.
std::optional<std::vector<std::filesystem::path>> stagingFoldersIn(const std::filesystem::path& folder,
                                                                   std::error_code& cause);

// A staging folder as one who looks at it finds it: held now by this look until `held` closes, held by another program
// whose unpack lives, gone, or not to be looked at, with the cause.
struct StagingHold {
    enum State { Taken, Living, Gone, Failed } state;
    Descriptor held;
    std::string cause;
};
StagingHold holdStaging(const std::filesystem::path& staging);

// The first staging folder at the top of the place that another program holds, whose unpack lives; none when there is
// none, or when the names cannot be read just now, which the sweep under the lock then tells.
std::optional<std::filesystem::path> livingUnpackIn(const std::filesystem::path& place);

// Of a lock of the place that this program holds: empty while it is still this program's, and else why not, when
// another program holds what stands at the lock file's path now, which it took once the holder's file was removed or
// replaced and before the holder put its own back. The holder then begins no unpack, for two would change one module.
std::string lockTakenElsewhere(const std::filesystem::path& place);

}  // namespace morva::unzip
