// The commands of the platform's finance service. A number can mean different things in the two directions.
#pragma once

#include <array>
#include <cstdint>

#include "Brel2/Types/FinanceTypes.h"

namespace Tavrin::Finance {

enum class Request : std::uint8_t {
    HasPrizes = 11,  // no content
    PrizeList = 12,  // a byte: the prize kind
    Claim = 13,      // ClaimBatch
    Totals = 16,     // ClaimedTotals or, answering SyncMoney, 32 bits: the i-coin total
    Options = 17,    // 32 bits
};

enum class Notice : std::uint8_t {
    HasPrizes = 11,    // a byte: the prize kind
    PrizeList = 12,    // a chunk of Brel2::PrizeItemContent
    IcoinTotals = 13,  // Brel2::AttainIcoin
    Claimed = 14,      // ClaimResults
    NewPrize = 16,
    SyncMoney = 18,
    MoneyTotals = 19,  // Brel2::AttainMoney
};

inline constexpr std::size_t kBatchSize = 7;
inline constexpr std::size_t kCurrencySlots = 8;

using ClaimBatch = std::array<std::uint32_t, kBatchSize>;  // item ids; 0 in an empty slot
using ClaimResults = std::array<Brel2::GetPrizeItemResultContent, kBatchSize>;
using ClaimedTotals = std::array<std::uint32_t, kCurrencySlots>;  // by Brel2::CurrencyType

// The codes of the prizes that pay in a currency, as the stand-in platform gives them. The older client knows coins and
// diamonds by these; the finance component takes each currency's code from the player's balances.
inline constexpr char kCoinCode[] = "00020001";
inline constexpr char kDiamondCode[] = "00020002";
inline constexpr char kRedDiamondCode[] = "00060005";

}  // namespace Tavrin::Finance
