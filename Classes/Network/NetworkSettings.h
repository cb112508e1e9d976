// The names under which morva::Settings holds the values of a deployment, and the SDK's store those of a developer.
#pragma once

namespace GAME_VARIANT {

// The platform's endpoint, for a game that was started without one.
inline constexpr char kDefaultServerHostSetting[] = "game.defaultServerHost";
inline constexpr char kDefaultServerPortSetting[] = "game.defaultServerPort";
inline constexpr char kDeveloperDeviceIdSetting[] = "game.developerDeviceId";

// For the developer form. A preset has the two settings ".account" and ".password".
inline constexpr char kTestServerTitleSetting[] = "game.testServerTitle";
inline constexpr char kFirstPresetSetting[] = "game.preset1";
inline constexpr char kSecondPresetSetting[] = "game.preset2";

// The table that was chosen in the developer form.
inline constexpr char kStoredTableId[] = "table_id";
inline constexpr char kStoredTableMagnify[] = "table_magnify";
inline constexpr char kStoredTableSeat[] = "table_seat";

}  // namespace GAME_VARIANT
