#pragma once

#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Ends a load. Its text is the cause alone; the loader adds the file and the place.
class RomError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads little-endian fields in order. Reading past the end throws RomError.
class RomReader {
public:
    explicit RomReader(std::string_view bytes = {}) : m_rest(bytes) {}

    [[nodiscard]] std::size_t Left() const { return m_rest.size(); }

    std::string_view Take(std::size_t count) {
        if (count > m_rest.size()) {
            throw RomError("runs past the end");
        }
        const std::string_view taken = m_rest.substr(0, count);
        m_rest.remove_prefix(count);
        return taken;
    }

    std::string_view TakeRest() { return Take(Left()); }
    // A 32-bit length and so many bytes.
    std::string_view TakeCounted() { return Take(Read<std::uint32_t>()); }

    template <std::integral Number>
    Number Read() {
        std::uint64_t value = 0;
        int shift = 0;
        for (const char byte : Take(sizeof(Number))) {
            value |= std::uint64_t{static_cast<std::uint8_t>(byte)} << shift;
            shift += 8;
        }
        return static_cast<Number>(value);
    }

private:
    std::string_view m_rest;
};

inline constexpr std::size_t kRomTagSize = 8;

[[nodiscard]] inline std::string UpToZero(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}
