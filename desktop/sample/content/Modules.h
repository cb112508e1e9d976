// One function for each module that loads generated files. main.cpp calls them for both variants.
#pragma once

#include "desktop/sample/Content.h"

namespace sample {

void AddBonusContent(Content& content);
void AddFishContent(Content& content);
void AddLoginContent(Content& content);
void AddMenuContent(Content& content);
void AddPatchContent(Content& content);
void AddRewardContent(Content& content);
void AddSceneContent(Content& content);
void AddSeatContent(Content& content);
void AddShellContent(Content& content);
void AddSoundContent(Content& content);
void AddWeaponContent(Content& content);

// Once, outside the games' folders.
void AddAvatarContent(Content& content);
void AddLobbyContent(Content& content);

}  // namespace sample
