#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sample {

using Bytes = std::vector<std::uint8_t>;

// Builds little-endian binary data.
class ByteWriter {
public:
    template <std::integral Stored>
    ByteWriter& Number(std::integral auto value) {
        for (std::size_t index = 0; index < sizeof(Stored); ++index) {
            m_bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * index)));
        }
        return *this;
    }

    ByteWriter& Raw(std::span<const std::uint8_t> bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    ByteWriter& Text(std::string_view text) {
        return Raw({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }

    [[nodiscard]] const Bytes& Data() const { return m_bytes; }

private:
    Bytes m_bytes;
};

}  // namespace sample
