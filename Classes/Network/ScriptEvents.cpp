/*
 * Translates the script codes of the server into client states and scene changes by way of one
 * table. A lookup picks a column of kMapEvents, searches it for the code and reads another column
 * of the row it finds. The three query functions only return a state, while ApplyScriptEvent
 * changes the scene and the fish.
 */
#include "Classes/Network/ScriptEvents.h"

#include <algorithm>
#include <array>

#include "Classes/Game/fish.h"
#include "Classes/Game/scene.h"

namespace GAME_VARIANT {
namespace {

constexpr int kAllFishLeaveEvent = 17;

// One map: the four codes that concern it, then what the client shows for them.
struct MapEvents {
    int bossStarts;
    int bossEnds;
    int playing;
    int changing;
    EnumMap map;
    enumSceneTitleIndex bossTitle;
    enumClientState playingState;
    enumClientState changingState;
};

// In the server's order of maps, which is not the client's. A change code does not lead to the map of its row.
constexpr std::array<MapEvents, kMapCount> kMapEvents{{
    {1001, 1002, 2001, 2501, EnumMap::KingCrab, enumSceneTitleIndex::KingCrab, enumClientState::KingCrab,
     enumClientState::ToKingAngler},
    {1003, 1004, 2002, 2502, EnumMap::KingOctop, enumSceneTitleIndex::KingOctop, enumClientState::KingOctop,
     enumClientState::ToKingCroc},
    {1005, 1006, 2003, 2503, EnumMap::KingCroc, enumSceneTitleIndex::KingCroc, enumClientState::KingCroc,
     enumClientState::ToKingCrab},
    {1007, 1008, 2004, 2504, EnumMap::KingAngler, enumSceneTitleIndex::KingAngler, enumClientState::KingAngler,
     enumClientState::ToKingOctop},
}};

// The member pointer selects the column to search, so one function serves all four kinds of code.
// Null means that no map has the code there.
const MapEvents* FindMap(int MapEvents::*event, int code) {
    const auto* row = std::ranges::find(kMapEvents, code, event);
    return row != kMapEvents.end() ? row : nullptr;
}

std::optional<enumClientState> FindState(int MapEvents::*event, int code, enumClientState MapEvents::*state) {
    const MapEvents* row = FindMap(event, code);
    return row != nullptr ? std::optional(row->*state) : std::nullopt;
}

}  // namespace

// Code 2001 is found among the playing codes and gives KingCrab. Code 2501 is not, so the changing
// codes are searched, and the same row gives ToKingAngler.
std::optional<enumClientState> ClientStateOfEvent(int code) {
    const auto playing = PlayingStateOfEvent(code);
    return playing ? playing : FindState(&MapEvents::changing, code, &MapEvents::changingState);
}

std::optional<enumClientState> PlayingStateOfEvent(int code) {
    return FindState(&MapEvents::playing, code, &MapEvents::playingState);
}

// A boss stage has no state of its own: 1003 gives KingOctop, the same as 2002.
std::optional<enumClientState> BossStateOfEvent(int code) {
    return FindState(&MapEvents::bossStarts, code, &MapEvents::playingState);
}

void ApplyScriptEvent(int code) {
    if (code == kAllFishLeaveEvent) {
        FishAllFastLeave();
    } else if (const MapEvents* starting = FindMap(&MapEvents::bossStarts, code)) {
        SceneBGToBoss(starting->map);
        SceneTitlePlay(starting->bossTitle);
    } else if (const MapEvents* ending = FindMap(&MapEvents::bossEnds, code)) {
        SceneBGToNoraml(ending->map);
    } else if (const auto state = ClientStateOfEvent(code)) {
        SceneSetClinetState(*state);
    }
}

}  // namespace GAME_VARIANT
