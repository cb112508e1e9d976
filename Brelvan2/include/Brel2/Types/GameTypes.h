/*
 * Holds plain records for a game's rooms, a release version and the outcome of an exchange, with
 * every number starting at 0. Unlike the finance records, they have no stream methods of their
 * own.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Brel2/Types/Enums.h"
#include "Kelmar/SharedBuffer.h"

namespace Brel2 {

// One room of a game.
struct ThemeInfo {
    std::string name;
    std::wstring title;
    std::wstring description;
    std::uint32_t maxPlayers = 0;
    std::uint32_t numPlayers = 0;
    std::uint32_t maxRooms = 0;
    std::uint32_t numPlayingRooms = 0;
    std::int32_t gameServerType = 0;
    Kelmar::SharedBuffer customStatus;  // empty, or one text behind its 16-bit length
    std::string gameName;
};

// No comparison is defined, so versions have to be compared field by field.
struct ReleaseVersion {
    std::int32_t country = 0;
    std::int32_t phase = 0;
    std::int32_t number = 0;
};

struct ExchangeReply {
    std::int32_t result = 0;
    std::int32_t appDefinedReason = 0;
    std::int32_t source = 0;
    std::int32_t target = 0;
    std::int32_t sourceAmount = 0;
    std::int32_t targetAmount = 0;
    std::int32_t themeId = 0;
};

}  // namespace Brel2
