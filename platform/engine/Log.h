#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morva {

// Writes one printf-style line to standard error. Any thread.
[[gnu::format(printf, 1, 2)]] void log(const char* format, ...);

// The error lines that were logged last, oldest first, so that whoever shows an error can show what went wrong just
// before it. An error line says what cannot be done, as "cannot load the image a.png: no such file" does, or reports a
// script's error ("Lua error: ..."). Any thread.
inline constexpr std::size_t kKeptErrorLines = 8;
[[nodiscard]] std::vector<std::string> recentErrorLines();
// As when a run starts anew.
void forgetRecentErrorLines();

// The text as a line of the log holds it whole: each NUL, which would end it there, is written as "\0".
[[nodiscard]] std::string loggable(std::string_view text);

// printf into a string.
[[nodiscard, gnu::format(printf, 1, 2)]] std::string formatText(const char* format, ...);
[[nodiscard, gnu::format(printf, 1, 0)]] std::string formatTextV(const char* format, std::va_list arguments);

}  // namespace morva
