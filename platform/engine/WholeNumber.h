// The one reader of whole numbers in text, such as ids, counts and options.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace morva {

// The whole text, in decimal digits, as a number of that type; empty when it is not all digits or out of its range.
template <typename Number>
[[nodiscard]] std::optional<Number> wholeNumber(std::string_view text) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && !text.empty() && end == text.data() + text.size() ? std::optional(number)
                                                                                     : std::nullopt;
}

}  // namespace morva
