#pragma once

#include <cstdarg>
#include <string>

namespace morva {

// Writes one printf-style line to standard error. Any thread.
[[gnu::format(printf, 1, 2)]] void log(const char* format, ...);

// printf into a string.
[[nodiscard, gnu::format(printf, 1, 2)]] std::string formatText(const char* format, ...);
[[nodiscard, gnu::format(printf, 1, 0)]] std::string formatTextV(const char* format, std::va_list arguments);

}  // namespace morva
