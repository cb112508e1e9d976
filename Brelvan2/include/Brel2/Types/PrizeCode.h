#pragma once

#include <string>
#include <string_view>

namespace Brel2 {

// Names a prize or a currency: four hexadecimal digits of kind and four of id.
class PrizeCode {
public:
    // False, changing nothing, for anything but eight hexadecimal digits.
    bool TryParse(std::string_view text);
    [[nodiscard]] std::string ToString() const { return m_kind + m_id; }

private:
    std::string m_kind = "0000";
    std::string m_id = "0000";
};

}  // namespace Brel2
