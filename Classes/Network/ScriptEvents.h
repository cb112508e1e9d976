// The codes by which the server's script names maps and boss stages.
#pragma once

#include <optional>

#include "Classes/Game/scene/SceneTypes.h"

namespace GAME_VARIANT {

// The map being played, or the change to a map, that the code announces.
[[nodiscard]] std::optional<enumClientState> ClientStateOfEvent(int code);
// The same, for maps being played only.
[[nodiscard]] std::optional<enumClientState> PlayingStateOfEvent(int code);
// The state of the map whose boss stage the code starts.
[[nodiscard]] std::optional<enumClientState> BossStateOfEvent(int code);

// An unknown code does nothing. Game thread.
void ApplyScriptEvent(int code);

}  // namespace GAME_VARIANT
