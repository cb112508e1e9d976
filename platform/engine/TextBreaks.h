// Where a text may be cut, as Unicode's rules and ICU's data say: between what is seen as one character (an extended
// grapheme cluster: a letter with its marks, a syllable's vowels, a flag, a joined emoji), or where a line may end.
#pragma once

#include <cstddef>
#include <limits>
#include <string_view>
#include <vector>

namespace morva {

enum class TextBreak { Character, Line };

// The places after which the text may break so, in order and in its own units (bytes of UTF-8, units of UTF-16): the
// first `most` of them, the text's end last when it is among them. Bytes that are no UTF-8 break as the Unicode
// replacement character would, one for each of their longest ill-formed runs. Any thread.
[[nodiscard]] std::vector<std::size_t> textBreaks(std::string_view utf8, TextBreak kind,
                                                  std::size_t most = std::numeric_limits<std::size_t>::max());
[[nodiscard]] std::vector<std::size_t> textBreaks(std::u16string_view utf16, TextBreak kind,
                                                  std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace morva
