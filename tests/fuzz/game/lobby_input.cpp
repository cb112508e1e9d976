// What the lobby hands to a game: the launch URL and the JSON of its events.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "Classes/AppGame.h"
#include "Classes/MsgBox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace GAME_VARIANT;
    const std::string text(data, data + size);
    decodeUrlForVelt(text);
    for (const auto& [type, kind] : {std::pair{8, 3}, {8, 4}, {2, 6}}) {
        AppGame::VeltEventNotice(type, kind, text);
    }
    MsgBoxFree();
    return 0;
}
