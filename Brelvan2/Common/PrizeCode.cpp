/*
 * Splits eight hex digits into a kind and an id, as 12ab00FF into 12ab and 00FF; other text
 * changes nothing.
 */
#include "Brel2/Types/PrizeCode.h"

namespace Brel2 {

bool PrizeCode::TryParse(std::string_view text) {
    constexpr std::size_t kPartLength = 4;
    if (text.size() != 2 * kPartLength || text.find_first_not_of("0123456789ABCDEFabcdef") != std::string_view::npos) {
        return false;
    }
    m_kind = text.substr(0, kPartLength);
    m_id = text.substr(kPartLength);
    return true;
}

}  // namespace Brel2
