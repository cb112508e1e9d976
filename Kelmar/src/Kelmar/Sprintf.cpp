#include "Kelmar/Sprintf.h"

#include <locale>
#include <stdexcept>

#include <boost/format.hpp>

namespace Kelmar::Detail {
namespace {

// libstdc++ fills the locale's narrowing table lazily and without a lock. Narrowing a range fills all of it, here
// before there is a second thread.
[[maybe_unused]] const bool g_isLocaleReady = [] {
    char blank = ' ';
    char narrowed = 0;
    return std::use_facet<std::ctype<char>>(std::locale()).narrow(&blank, &blank + 1, 0, &narrowed) != nullptr;
}();

}  // namespace

std::string Format(std::string_view format, std::initializer_list<FormatArgument> arguments) {
    const std::string pattern(format);
    try {
        boost::format formatter(pattern);
        for (const FormatArgument& argument : arguments) {
            formatter % argument;
        }
        return formatter.str();
    } catch (const boost::io::format_error& error) {
        throw std::runtime_error(error.what() + (" format=" + pattern) + '\n');
    }
}

}  // namespace Kelmar::Detail
