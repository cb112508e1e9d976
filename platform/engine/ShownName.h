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
// The name within MaxNameLength() characters: one that is longer keeps the first MaxNameLength() - 1 and ends in "…".
[[nodiscard]] std::wstring ShownName(std::wstring name);
// The same of UTF-8 text, cut at a character's start; bytes that are no UTF-8 count a character each.
[[nodiscard]] std::string ShownName(std::string name);

// The words that a server gives for a box (a refusal's reason), in characters: text.maxMessageLength.
inline constexpr char kMaxMessageLengthSetting[] = "text.maxMessageLength";
inline constexpr std::int64_t kDefaultMaxMessageLength = 512;
// Lines of a server's words that a box shows; the newlines past them become spaces.
inline constexpr std::size_t kMostMessageLines = 8;
[[nodiscard]] std::size_t MaxMessageLength();
// The server's words as a box and an error log take them: their first MaxMessageLength() characters, each control
// character but a newline made a space, and at most kMostMessageLines lines.
[[nodiscard]] std::string ShownMessage(std::string words);
// The length in bytes of the longest start of the UTF-8 text within `bytes` that ends where a character does.
[[nodiscard]] std::size_t Utf8StartWithin(std::string_view text, std::size_t bytes);

}  // namespace morva
