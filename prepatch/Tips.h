// Tips for a player who waits for the patches.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/ui/Widgets.h"

namespace Pembry {

// Saves the device's language as that of the tips, unless the player has chosen one.
void ReadTipString(morva::Language deviceLanguage);

// Shows a tip drawn at random, or hides the text when the table lacks that one.
void ChangeTip(morva::ui::Text& tipText, const std::map<std::string, std::string>& tipStrings);

}  // namespace Pembry
