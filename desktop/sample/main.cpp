// Generates the pictures, asset groups, layouts and sounds that the games and the lobby load.
#include <cstdlib>
#include <exception>
#include <iostream>

#include "desktop/sample/content/Modules.h"

namespace {

void Generate(const char* folder, sample::Variant variant) {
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
    content.Finish();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sample FOLDER\n";
        return EXIT_FAILURE;
    }
    try {
        Generate(argv[1], sample::Variant::First);
        Generate(argv[1], sample::Variant::Second);
        sample::Content lobby(argv[1]);
        sample::AddAvatarContent(lobby);
        sample::AddLobbyContent(lobby);
        sample::AddPatchContent(lobby);
    } catch (const std::exception& error) {
        std::cerr << "make_sample: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
