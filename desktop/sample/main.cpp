// Generates the pictures, asset groups, layouts and sounds that the games and the lobby load.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string_view>

#include "desktop/sample/content/Modules.h"

namespace {

// The variant goes to the Content alone, so the functions that add to it can learn of it only from
// there.
void GenerateGame(const char* folder, sample::Variant variant) {
    sample::Content content(folder, variant);
    sample::AddFishContent(content);
    sample::AddBonusContent(content);
    sample::AddLoginContent(content);
    sample::AddSceneContent(content);
    sample::AddShellContent(content);
    sample::AddMenuContent(content);
    sample::AddRewardContent(content);
    sample::AddSeatContent(content);
    sample::AddSoundContent(content);
    sample::AddWeaponContent(content);
    // Comes after every group has been added; the lobby's content goes without this call.
    content.Finish();
}

void GenerateLobby(const char* folder) {
    sample::Content content(folder);
    sample::AddAvatarContent(content);
    sample::AddLobbyContent(content);
    sample::AddPatchContent(content);
}

}  // namespace

int main(int argc, char** argv) {
    // With any other number of arguments the part stays empty and matches no branch, so argv[2] is
    // read only when argc is 3, as in "make_sample lobby out".
    const std::string_view part = argc == 3 ? argv[1] : "";
    try {
        if (part == "first") {
            GenerateGame(argv[2], sample::Variant::First);
        } else if (part == "second") {
            GenerateGame(argv[2], sample::Variant::Second);
        } else if (part == "lobby") {
            GenerateLobby(argv[2]);
        } else {
            std::cerr << "usage: make_sample first|second|lobby FOLDER\n";
            return EXIT_FAILURE;
        }
    } catch (const std::exception& error) {
        // An exception from a generator ends here, so whoever runs the tool learns of it by the
        // exit status.
        std::cerr << "make_sample: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
