#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kelmar {

// An IPv4 address. The first number of its text is the most significant byte of its value.
class IpAddress {
public:
    IpAddress() = default;
    explicit IpAddress(std::uint32_t value) : m_value(value) {}
    // Four decimal numbers, "any" or "localhost". Anything else, a host name too, throws Kelmar::Exception.
    explicit IpAddress(std::string_view text);

    [[nodiscard]] static IpAddress Any() { return {}; }
    [[nodiscard]] static IpAddress Loopback() { return IpAddress(0x7F000001U); }

    [[nodiscard]] std::uint32_t GetValue() const { return m_value; }
    [[nodiscard]] std::string ToString() const;

    bool operator==(const IpAddress&) const = default;

private:
    std::uint32_t m_value = 0;
};

struct IpEndpoint {
    IpAddress address;
    std::uint16_t port = 0;

    bool operator==(const IpEndpoint&) const = default;
};

}  // namespace Kelmar
