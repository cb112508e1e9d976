#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace Tavrin {

// Empty unless the whole text is a decimal number that fits.
template <typename Number>
[[nodiscard]] std::optional<Number> ParseDecimal(std::string_view text) {
    Number number{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end ? std::optional(number) : std::nullopt;
}

}  // namespace Tavrin
