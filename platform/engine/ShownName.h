// A name that a server gives for showing: a nickname, a seat's player, a prize's text. Each is taken within a length
// of its own, since the frames that carry them are bounded only by their size, and a label draws what it is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morva {

inline constexpr char kMaxNameLengthSetting[] = "text.maxNameLength";
inline constexpr std::int64_t kDefaultMaxNameLength = 64;

// In characters: text.maxNameLength.
[[nodiscard]] std::size_t MaxNameLength();
// The first MaxNameLength() characters of the name.
[[nodiscard]] std::wstring ShownName(std::wstring name);
// The same of UTF-8 text, cut at a character's start; bytes that are no UTF-8 count a character each.
[[nodiscard]] std::string ShownName(std::string name);

}  // namespace morva
