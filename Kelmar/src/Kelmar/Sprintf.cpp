#include "Kelmar/Sprintf.h"

#include <stdexcept>

#include <boost/format.hpp>

namespace Kelmar::Detail {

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
