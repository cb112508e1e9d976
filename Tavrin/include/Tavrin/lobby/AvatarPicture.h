#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/graphics/Image.h"

namespace Tavrin {

// In pixels: what is asked of the picker and of Facebook, and the least that is taken from anyone.
inline constexpr int kAvatarSide = 150;

// From the bytes of a picture file, with the budget of pictures from the network. Empty when they are none, or the
// picture is too small or too large; `refusal` then says why.
[[nodiscard]] std::optional<morva::Image> DecodeAvatar(std::string_view bytes, std::string* refusal = nullptr);

// Clears what lies outside the largest circle around the centre.
void CropToCircle(morva::Image& picture);

}  // namespace Tavrin
