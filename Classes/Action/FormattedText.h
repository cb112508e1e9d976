#pragma once

#include <array>
#include <cstdarg>
#include <cstdio>

// A printf-style text, cut to 255 characters. It needs no allocation, because scores are printed in every tick.
class FormattedText {
public:
    [[gnu::format(printf, 2, 0)]] FormattedText(const char* format, std::va_list arguments) {
        if (std::vsnprintf(m_text.data(), m_text.size(), format, arguments) < 0) {
            m_text.front() = '\0';
        }
    }

    [[nodiscard]] const char* CStr() const { return m_text.data(); }

private:
    static constexpr std::size_t kBufferSize = 256;

    std::array<char, kBufferSize> m_text;
};

// Declares `text`, made from the `format` parameter and the arguments after it.
#define FORMAT_TEXT()                            \
    std::va_list arguments;                      \
    va_start(arguments, format);                 \
    const FormattedText text(format, arguments); \
    va_end(arguments)
