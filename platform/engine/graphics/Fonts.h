#pragma once

#include <string>

#include <SDL_ttf.h>

namespace morva {

// The installed font closest to the family name or font file that has the character, opened at that pixel size.
// Null when no font can be opened. It stays open for the life of the process. Main thread only.
[[nodiscard]] TTF_Font* findFont(const std::string& name, int size, char32_t character);

}  // namespace morva
