// The records of the store and of the finance service. Reading one that is cut short throws Kelmar::Exception.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Brel2/Types/Enums.h"
#include "Kelmar/DateTime.h"
#include "Kelmar/Memory.h"

namespace Brel2 {

using PrizeKind = std::int32_t;

struct ProductInfo {
    PrizeKind prizeKind = 0;
    std::int32_t reserved = 0;
    std::string productName;
    std::string description;
    std::string bonusDescription;
    std::string prizeId;
    float amount = 0;
    std::int32_t point = 0;
    std::string currencyId;
};

struct PrizeItemContent {
    std::uint32_t itemId = 0;
    std::string code;
    std::uint32_t amount = 0;
    bool withheld = false;  // not to be claimed
    std::wstring text;
    std::array<Kelmar::DateTime, 3> dates{};
    std::uint8_t state = 0;

    void ReadFromStream(Kelmar::MemoryReader& reader);
    void WriteToStream(Kelmar::MemoryWriter& writer) const;
};

struct GetPrizeItemResultContent {
    std::uint8_t result = 0;
    std::uint32_t itemId = 0;  // 0 in an empty slot

    void ReadFromStream(Kelmar::MemoryReader& reader);
    void WriteToStream(Kelmar::MemoryWriter& writer) const;
};

struct AttainCurrency {
    CurrencyType type = CurrencyType::Coin;
    std::uint32_t amount = 0;
    std::uint32_t count = 0;

    void ReadFromStream(Kelmar::MemoryReader& reader);
    void WriteToStream(Kelmar::MemoryWriter& writer) const;
};

// Each amount is the sum of as many prizes as its count says.
struct AttainMoney {
    std::uint32_t icoinAmount = 0;
    std::uint32_t icoinCount = 0;
    std::array<std::uint32_t, 2> reserved{};
    std::vector<AttainCurrency> currencies;
    std::uint32_t diamondAmount = 0;
    std::uint32_t diamondCount = 0;

    void ReadFromStream(Kelmar::MemoryReader& reader);
    void WriteToStream(Kelmar::MemoryWriter& writer) const;
};

struct AttainIcoin {
    std::uint32_t amount = 0;
    std::uint32_t count = 0;

    void ReadFromStream(Kelmar::MemoryReader& reader);
    void WriteToStream(Kelmar::MemoryWriter& writer) const;
};

}  // namespace Brel2
