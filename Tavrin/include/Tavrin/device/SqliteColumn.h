#pragma once

#include <boost/lexical_cast/try_lexical_convert.hpp>

namespace Tavrin {

// A value that a row callback was given. False when it is NULL, or no decimal number of that type.
[[nodiscard]] bool ReadColumn(const char* value, auto& number) {
    return value != nullptr && boost::conversion::try_lexical_convert(value, number);
}

}  // namespace Tavrin
