// The bound of each kind of file that is read whole, from settings.json: a file past it is refused, measured before a
// byte of it is read.
#pragma once

#include "platform/engine/FileUtils.h"

namespace morva {

// A picture of the content or the writable folder: 4 bytes for each pixel of image.maxPixels, what the largest picture
// that it lets in holds once decoded, and 1 MiB for its header and whatever else it carries.
[[nodiscard]] ReadBound pictureBound();
// The same of image.maxNetworkPixels, for one that came from the network: an avatar, a picture that was downloaded.
[[nodiscard]] ReadBound networkPictureBound();
// A file that describes content, such as a layout, a skeleton, a sprite sheet or a table of texts, named by its kind
// ("a layout"): files.maxContentBytes.
[[nodiscard]] ReadBound contentBound(const char* kind);
// A script of the Lua engine: lua.maxScriptBytes.
[[nodiscard]] ReadBound scriptBound();
// A file that a script reads whole: files.maxScriptReadBytes.
[[nodiscard]] ReadBound scriptReadBound();
// An asset group (.rom) of the games: files.maxAssetGroupBytes.
[[nodiscard]] ReadBound assetGroupBound();
// A settings file, settings.json among them, whose size no setting can bound: far above what one holds.
inline constexpr ReadBound kSettingsFileBound{1 << 20, "a settings file"};

}  // namespace morva
