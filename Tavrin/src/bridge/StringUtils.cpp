#include "Tavrin/bridge/StringUtils.h"

#include <locale>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>

#include "platform/engine/Log.h"

namespace Tavrin {

std::string StringTrimDoubleQuote(const std::string& text) {
    return boost::trim_copy_if(text, [](char character) { return character == '"'; });
}

std::string ToUpperCase(const std::string& text) {
    return boost::to_upper_copy(text.substr(0, text.find('\0')), std::locale::classic());
}

std::string ConvertThousands(std::uint32_t number) {
    constexpr std::uint32_t kThousand = 1000;
    if (number < kThousand) {
        return std::to_string(number);
    }
    return ConvertThousands(number / kThousand) + morva::formatText(",%03u", number % kThousand);
}

}  // namespace Tavrin
