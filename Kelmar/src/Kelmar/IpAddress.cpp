/*
 * Turns text into an IPv4 address, held as one number with the first part in its highest byte, and
 * back into dotted text.
 */
#include "Kelmar/IpAddress.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <ranges>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

#include "Kelmar/Exception.h"
#include "Kelmar/Trace.h"

namespace Kelmar {
namespace {

constexpr int kNumbers = 4;

std::optional<std::uint32_t> ParseDotted(const std::string& text) {
    // Three dots make exactly four pieces; an empty piece then fails as a number.
    if (std::ranges::count(text, '.') != kNumbers - 1) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const auto digits : std::views::split(std::string_view(text), '.')) {
        // The narrow type makes from_chars refuse anything above 255, and comparing the end
        // refuses leftovers as in "1a".
        std::uint8_t number = 0;
        const auto [end, error] = std::from_chars(digits.begin(), digits.end(), number);
        if (error != std::errc() || end != digits.end()) {
            return std::nullopt;
        }
        value = value << 8 | number;
    }
    return value;
}

}  // namespace

IpAddress::IpAddress(std::string_view text) {
    if (boost::iequals(text, "any")) {
        *this = Any();
    } else if (boost::iequals(text, "localhost")) {
        *this = Loopback();
    } else if (const auto value = ParseDotted(boost::trim_copy(std::string(text)))) {
        m_value = *value;
    } else {
        Trace::Fail("InitFromString", "Not a valid IP address", {Sprintf("  address: %s", text)});
        throw Exception("InitFromString", Exception::kInvalidOperation);
    }
}

std::string IpAddress::ToString() const {
    return Sprintf("%u.%u.%u.%u", m_value >> 24, m_value >> 16 & 0xFF, m_value >> 8 & 0xFF, m_value & 0xFF);
}

}  // namespace Kelmar
