/*
 * Works out how many bytes a read may take for each kind of content, paired with words that name
 * the kind. Pictures derive their bound from the pixel limit of their origin; the others read a
 * setting, with a default in bytes.
 */
#include "platform/engine/ReadBounds.h"

#include "platform/engine/Settings.h"
#include "platform/engine/graphics/Image.h"

namespace morva {
namespace {

constexpr std::int64_t kBytesAPixel = 4;  // of a decoded picture
constexpr std::uint64_t kPictureExtraBytes = 1 << 20;

constexpr char kMaxContentBytesSetting[] = "files.maxContentBytes";
constexpr std::int64_t kDefaultMaxContentBytes = 16 << 20;
constexpr char kMaxScriptBytesSetting[] = "lua.maxScriptBytes";
constexpr std::int64_t kDefaultMaxScriptBytes = 16 << 20;
constexpr char kMaxScriptReadBytesSetting[] = "files.maxScriptReadBytes";
constexpr std::int64_t kDefaultMaxScriptReadBytes = 64 << 20;
constexpr char kMaxAssetGroupBytesSetting[] = "files.maxAssetGroupBytes";
constexpr std::int64_t kDefaultMaxAssetGroupBytes = 256 << 20;

std::uint64_t bytesOf(const char* setting, std::int64_t fallback) {
    return static_cast<std::uint64_t>(Settings::number(setting, fallback, Settings::kMostHeldBytes));
}

ReadBound pictureOf(Image::Origin origin) {
    // Room for the picture as if stored undecoded at 4 bytes a pixel, plus 1 MiB: a limit of
    // 1,000,000 pixels gives 4,000,000 + 1,048,576 = 5,048,576 bytes.
    return {static_cast<std::uint64_t>(Image::maxPixels(origin) * kBytesAPixel) + kPictureExtraBytes, "a picture"};
}

}  // namespace

ReadBound pictureBound() {
    return pictureOf(Image::Origin::Content);
}

ReadBound networkPictureBound() {
    return pictureOf(Image::Origin::Network);
}

// The kind changes only the words; all callers share one setting.
ReadBound contentBound(const char* kind) {
    return {bytesOf(kMaxContentBytesSetting, kDefaultMaxContentBytes), kind};
}

ReadBound scriptBound() {
    return {bytesOf(kMaxScriptBytesSetting, kDefaultMaxScriptBytes), "a script"};
}

ReadBound scriptReadBound() {
    return {bytesOf(kMaxScriptReadBytesSetting, kDefaultMaxScriptReadBytes), "a script's read"};
}

ReadBound assetGroupBound() {
    return {bytesOf(kMaxAssetGroupBytesSetting, kDefaultMaxAssetGroupBytes), "an asset group"};
}

}  // namespace morva
