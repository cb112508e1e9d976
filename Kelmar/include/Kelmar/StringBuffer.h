#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "Kelmar/Trace.h"

namespace Kelmar {

// A text of at most `capacity` bytes, held in place. A longer one is cut.
template <std::size_t capacity>
class StringBuffer {
public:
    StringBuffer() = default;
    explicit StringBuffer(std::string_view text) { *this = text; }

    StringBuffer& operator=(std::string_view text) {
        if (text.size() > capacity) {
            Trace::Warn("StringBuffer", "String length overrun the buffer size",
                        {Sprintf("  length: %u, maxLength: %u", text.size(), capacity)});
        }
        m_length = text.copy(m_characters.data(), capacity);
        return *this;
    }

    [[nodiscard]] std::string_view View() const { return {m_characters.data(), m_length}; }

private:
    std::array<char, capacity> m_characters{};
    std::size_t m_length = 0;
};

}  // namespace Kelmar
