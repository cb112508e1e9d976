// The names under which morva::Settings holds the values of a deployment, and the SDK's store those of a developer.
#pragma once

#include <cstdint>

namespace GAME_VARIANT {

// The platform's endpoint, for a game that was started without one.
inline constexpr char kDefaultServerHostSetting[] = "game.defaultServerHost";
inline constexpr char kDefaultServerPortSetting[] = "game.defaultServerPort";
inline constexpr char kDeveloperDeviceIdSetting[] = "game.developerDeviceId";

// For the developer form. A preset has the two settings ".account" and ".password".
inline constexpr char kTestServerTitleSetting[] = "game.testServerTitle";
inline constexpr char kFirstPresetSetting[] = "game.preset1";
inline constexpr char kSecondPresetSetting[] = "game.preset2";

// How many records may wait in one queue between the table socket's thread and the game. Past it the table's
// connection closes.
inline constexpr char kQueueLimitSetting[] = "table.maxQueuedRecords";
inline constexpr std::int64_t kDefaultQueueLimit = 10000;

// The table that was chosen in the developer form.
inline constexpr char kStoredTableId[] = "table_id";
inline constexpr char kStoredTableMagnify[] = "table_magnify";
inline constexpr char kStoredTableSeat[] = "table_seat";

}  // namespace GAME_VARIANT
