#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace morva {

// One entry of an archive, read whole into memory: empty when the archive has no entry of that name. Throws
// std::runtime_error with the cause when the archive or the entry cannot be read, the archive declares more entries
// than an unpack takes ("unpack.maxEntries" of settings.json), or the entry is longer than `maxBytes`, as it declares
// or as it turns out.
[[nodiscard]] std::optional<std::string> readZipEntry(const std::filesystem::path& archive, std::string_view name,
                                                      std::int64_t maxBytes);

}  // namespace morva
