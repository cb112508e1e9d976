#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace morva {

void log(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const std::string line = formatTextV(format, arguments) + '\n';
    va_end(arguments);
    std::fwrite(line.data(), 1, line.size(), stderr);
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

    std::string text(std::max(length, 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

}  // namespace morva
