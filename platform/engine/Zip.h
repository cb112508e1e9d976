#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace morva {

// Unpacks an archive into a folder, or throws std::runtime_error with the cause and leaves the folder as it was. Every
// name is checked and every entry unpacked into a staging folder inside it (".unzip-" and six characters) before the
// first file moves into place, and a failure while they move puts back what they replaced. A plan of the moves waits
// in the staging folder until the last has been made and `beforeKeeping` has answered true, so that after a crash
// undoExtraction can put the folder back as it was. `afterKeeping`, which must not throw, is called once the files are
// kept and before the staging folder, which holds all that they replaced, is removed.
void extractZip(const std::filesystem::path& archive, const std::filesystem::path& folder,
                const std::function<bool()>& beforeKeeping = {}, const std::function<void()>& afterKeeping = {});

// Of a staging folder that a crash left: puts back what its moves changed, as far as its plan shows them, and removes
// it and the folders that the extraction made, while they are empty. Whether there was a plan to follow.
bool undoExtraction(const std::filesystem::path& staging);
[[nodiscard]] bool isStagingFolderName(std::string_view name);

// Called with the number of each file before it moves into place, and before an undo takes it back, and with the number
// of files once they are kept or taken back, before the staging folder goes; for tests that stop an extraction or its
// undo there.
using ExtractionHook = std::function<void(std::size_t step)>;
void setExtractionHook(ExtractionHook each);

}  // namespace morva
