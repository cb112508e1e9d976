/*
 * Formats lines in printf style, writes them to standard error and keeps the latest error lines in
 * memory. Each line passes through formatTextV and then keepIfError, which picks errors by how
 * they start. The kept lines are shared between threads under one lock and are handed out as a
 * copy.
 */
#include "platform/engine/Log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string_view>

namespace morva {
namespace {

// Matched at the very start and by case; "cannot " further into a line does not count.
constexpr std::array<std::string_view, 2> kErrorLineStarts{"cannot ", "Lua error"};

std::mutex g_errorLinesLock;
std::deque<std::string> g_errorLines;  // under the lock

void keepIfError(const std::string& line) {
    if (std::ranges::none_of(kErrorLineStarts, [&](std::string_view start) { return line.starts_with(start); })) {
        return;
    }
    const std::scoped_lock lock(g_errorLinesLock);
    g_errorLines.push_back(line);
    // A ninth line pushes out the oldest.
    if (g_errorLines.size() > kKeptErrorLines) {
        g_errorLines.pop_front();
    }
}

}  // namespace

void log(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::string line = formatTextV(format, arguments);
    va_end(arguments);
    // Comes before the newline is added, so kept lines have none.
    keepIfError(line);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string loggable(std::string_view text) {
    constexpr std::string_view kShownNul = "\\0";
    std::string shown;
    shown.reserve(text.size());
    for (const char character : text) {
        if (character == '\0') {
            shown += kShownNul;
        } else {
            shown += character;
        }
    }
    return shown;
}

std::vector<std::string> recentErrorLines() {
    const std::scoped_lock lock(g_errorLinesLock);
    return {g_errorLines.begin(), g_errorLines.end()};
}

void forgetRecentErrorLines() {
    const std::scoped_lock lock(g_errorLinesLock);
    g_errorLines.clear();
}

std::string formatText(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::string text = formatTextV(format, arguments);
    va_end(arguments);
    return text;
}

std::string formatTextV(const char* format, std::va_list arguments) {
    std::va_list measured;
    va_copy(measured, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measured);
    va_end(measured);

    // The first pass uses up its argument list, hence the copy. For "%d" with 42 it measures 2,
    // and the second pass is given 3 bytes to fit the closing NUL. A negative length, meaning a
    // format error, gives an empty text.
    std::string text(std::max(length, 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

}  // namespace morva
