// A name that a server gives for showing: a nickname, a seat's player, a prize's text. Each is taken within a length
// of its own, since the frames that carry them are bounded only by their size, and a label draws what it is given.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

inline constexpr char kMaxNameLengthSetting[] = "text.maxNameLength";
inline constexpr std::int64_t kDefaultMaxNameLength = 64;

// In characters as seen (extended grapheme clusters, as SeenCharacterEnds gives them): text.maxNameLength.
[[nodiscard]] std::size_t MaxNameLength();
// The name on one line (OneLine) within MaxNameLength() characters as seen: one that is longer keeps the first
// MaxNameLength() - 1 and ends in "…". A character keeps no more than 31 code points, a letter and the 30 marks that
// Unicode's stream-safe text allows it: those past them are left out.
[[nodiscard]] std::wstring ShownName(std::wstring name);
// The same of UTF-8 text.
[[nodiscard]] std::string ShownName(std::string name);

// The words that a server gives for a box (a refusal's reason), in characters: text.maxMessageLength.
inline constexpr char kMaxMessageLengthSetting[] = "text.maxMessageLength";
inline constexpr std::int64_t kDefaultMaxMessageLength = 512;
// Lines of a server's words that a box shows; the newlines past them become spaces.
inline constexpr std::size_t kMostMessageLines = 8;
[[nodiscard]] std::size_t MaxMessageLength();
// The server's words as a box and an error log take them: their first MaxMessageLength() characters as seen, each
// within 31 code points as a name's, each control character but a newline made a space, and at most kMostMessageLines
// lines.
[[nodiscard]] std::string ShownMessage(std::string words);
// Each control character (below 0x20, and 0x7F) made a space, but the newlines that end the first `lines` - 1 lines.
[[nodiscard]] std::string SpacedControls(std::string text, std::size_t lines);
// The text on one line: its control characters as spaces, each run of spaces as one, and none at either end.
[[nodiscard]] std::string OneLine(std::string text);
// The ends, in bytes, of the characters as seen of UTF-8 text, in order, the first `most` of them: never within a
// letter and its marks, a syllable with its vowels, a flag, or an emoji with its modifiers and joined ones. Bytes that
// are no UTF-8 count a character for each of their longest ill-formed runs.
[[nodiscard]] std::vector<std::size_t> SeenCharacterEnds(std::string_view text,
                                                         std::size_t most = std::numeric_limits<std::size_t>::max());
// A text of outside bytes as a line of the log names it: its first kShownShort bytes, cut where a character starts,
// and "..." when it is longer.
inline constexpr std::size_t kShownShort = 40;
[[nodiscard]] std::string CutShort(std::string_view text);
// The length in bytes of the longest start of the UTF-8 text within `bytes` that ends where a character does.
[[nodiscard]] std::size_t Utf8StartWithin(std::string_view text, std::size_t bytes);

}  // namespace morva
