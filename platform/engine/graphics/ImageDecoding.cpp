/*
 * Turns encoded bytes into pixels in two stages: the header is measured without decoding, and a
 * decoder runs only if the claimed sides pass the limits. An archive is decrypted first and its
 * content then takes the same path as plain bytes, so the limits hold for it too. A refusal or a
 * failed decoding gives an empty result, with a reason if the caller asked for one. The settings
 * kept in globals are shared by all calls; only the side limit is atomic, so the other two must be
 * set before other threads decode.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string_view>

#include <SDL_image.h>

#include "platform/crypto/Xxtea.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/graphics/CompressedTextures.h"
#include "platform/engine/graphics/Sdl.h"

namespace morva {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::string_view kArchiveSign = "MVTA";
constexpr std::string_view kPvrSign = "PVR\3";
constexpr std::string_view kDdsSign = "DDS ";
constexpr std::string_view kPkmSign = "PKM ";
// The escapes are octal: four channel names, then 8 bits for each.
constexpr std::string_view kRgba8888 = "rgba\10\10\10\10";

bool g_pvrIsPremultiplied = false;
std::atomic<int> g_largestSide = Image::kMaxSide;
std::array<std::uint32_t, 4> g_archiveKey{};

std::string_view asText(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Version 3, uncompressed RGBA only.
std::optional<Image> decodePvr(Bytes bytes) {
    // The fields leave no padding, so the struct matches the 52 bytes of the file's header. Height
    // comes before width, at 24 and 28, where measureCompressed reads them too. Copying it whole
    // relies on a little-endian machine.
    struct Header {
        std::uint32_t sign, flags;
        char pixelFormat[kRgba8888.size()];
        std::uint32_t colorSpace, channelType;
        std::int32_t height, width;
        std::uint32_t depth, surfaces, faces, mipmaps, metadataSize;
    } header{};
    if (bytes.size() < sizeof header) {
        return std::nullopt;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (!std::ranges::equal(header.pixelFormat, kRgba8888) || header.metadataSize > bytes.size() - sizeof header) {
        return std::nullopt;
    }
    auto image = Image::fromRgba(bytes.subspan(sizeof header + header.metadataSize), header.width, header.height);
    if (image && g_pvrIsPremultiplied) {
        // Undoes the multiplication by alpha, rounding down: 64 under alpha 128 becomes half of
        // kOpaque. A channel at or above alpha goes straight to kOpaque, which also keeps alpha 0
        // from dividing by zero.
        for (Color4B& pixel : image->pixels()) {
            for (std::uint8_t* channel : {&pixel.r, &pixel.g, &pixel.b}) {
                *channel = *channel >= pixel.a ? kOpaque : static_cast<std::uint8_t>(*channel * kOpaque / pixel.a);
            }
        }
    }
    return image;
}

// Sides as a header gives them, before anything is decoded.
struct Sides {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// The caller must have checked that the bytes reach at + count. The bytes 01 02 give 1 * 256 + 2 =
// 258.
std::uint64_t bigEndian(Bytes bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t index = at; index < at + count; ++index) {
        value = value << 8 | bytes[index];
    }
    return value;
}

std::uint64_t littleEndian(Bytes bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    // The test comes before the decrement, so the last pass reads the byte at the start, even when
    // that is index 0.
    for (std::size_t index = at + count; index-- > at;) {
        value = value << 8 | bytes[index];
    }
    return value;
}

// The signature, then the IHDR chunk, which must come first.
std::optional<Sides> measurePng(Bytes bytes) {
    constexpr std::string_view kSign = "\x89PNG\r\n\x1a\n";
    constexpr std::size_t kWidthAt = 16;
    constexpr std::size_t kHeaderEnd = 24;
    // The signature takes 8 bytes and the chunk length 4, so the chunk's name is at 12, the width
    // at 16 and the height at 20.
    if (bytes.size() < kHeaderEnd || !asText(bytes).starts_with(kSign) || asText(bytes).substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    return Sides{bigEndian(bytes, kWidthAt, 4), bigEndian(bytes, kWidthAt + 4, 4)};
}

// Segments up to the first frame header: a marker, then a length that counts itself.
std::optional<Sides> measureJpeg(Bytes bytes) {
    constexpr std::uint8_t kMarker = 0xFF;
    constexpr std::uint8_t kStartOfScan = 0xDA;
    // C4, C8 and CC lie among the frame codes but start no frame.
    const auto isFrame = [](std::uint8_t code) {
        return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
    };
    const auto standsAlone = [](std::uint8_t code) { return code == 0x01 || (code >= 0xD0 && code <= 0xD8); };
    std::size_t at = 2;
    if (bytes.size() < at || bytes[0] != kMarker || bytes[1] != 0xD8) {
        return std::nullopt;
    }
    // Four bytes must remain for the marker and the length. Each pass moves ahead by at least one
    // byte, so the loop ends even on a length of 0.
    while (at + 4 <= bytes.size() && bytes[at] == kMarker) {
        const std::uint8_t code = bytes[at + 1];
        if (code == kMarker || standsAlone(code)) {
            // A second FF is padding before the real code, so only one byte is passed over.
            at += code == kMarker ? 1 : 2;
            continue;
        }
        if (code == kStartOfScan) {
            return std::nullopt;
        }
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        if (isFrame(code)) {
            // Precision, height, width.
            return at + 9 <= bytes.size()
                       ? std::optional(Sides{bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2)})
                       : std::nullopt;
        }
        // The length leaves out the marker: a segment at 2 with length 16 ends at 2 + 2 + 16 = 20.
        at += 2 + length;
    }
    return std::nullopt;
}

// The first chunk after the RIFF header: a lossy frame, a lossless one, or the extended canvas.
std::optional<Sides> measureWebp(Bytes bytes) {
    constexpr std::size_t kChunkAt = 12;
    constexpr std::size_t kDataAt = 20;
    constexpr std::size_t kLongestHeader = 30;
    // Thirty bytes cover the furthest read of the branches below, so none of them checks again.
    if (bytes.size() < kLongestHeader || asText(bytes).substr(0, 4) != "RIFF" || asText(bytes).substr(8, 4) != "WEBP") {
        return std::nullopt;
    }
    const std::string_view chunk = asText(bytes).substr(kChunkAt, 4);
    if (chunk == "VP8 ") {
        // The low 14 bits are the side; the upper two hold a scaling hint.
        return Sides{littleEndian(bytes, kDataAt + 6, 2) & 0x3FFF, littleEndian(bytes, kDataAt + 8, 2) & 0x3FFF};
    }
    if (chunk == "VP8L") {
        const std::uint64_t packed = littleEndian(bytes, kDataAt + 1, 4);
        // Both sides are stored less one: 100 x 50 is packed as 99 + (49 << 14).
        return Sides{(packed & 0x3FFF) + 1, (packed >> 14 & 0x3FFF) + 1};
    }
    if (chunk == "VP8X") {
        return Sides{littleEndian(bytes, kDataAt + 4, 3) + 1, littleEndian(bytes, kDataAt + 7, 3) + 1};
    }
    return std::nullopt;
}

std::optional<Sides> measureCompressed(Bytes bytes) {
    struct Layout {
        std::string_view sign;
        std::size_t widthAt, heightAt, size;
        bool isBigEndian;
    };
    // The PVR header's sides are signed: one below 0 reads as more than any limit.
    constexpr Layout kLayouts[] = {
        {kPvrSign, 28, 24, 4, false},
        {kDdsSign, 16, 12, 4, false},
        {kPkmSign, 12, 14, 2, true},
    };
    for (const Layout& layout : kLayouts) {
        if (asText(bytes).starts_with(layout.sign)) {
            if (bytes.size() < std::max(layout.widthAt, layout.heightAt) + layout.size) {
                return std::nullopt;
            }
            const auto read = layout.isBigEndian ? bigEndian : littleEndian;
            return Sides{read(bytes, layout.widthAt, layout.size), read(bytes, layout.heightAt, layout.size)};
        }
    }
    return std::nullopt;
}

std::optional<Sides> measure(Bytes bytes) {
    // The signatures exclude each other, so the order does not change the result.
    for (const auto measureFormat : {measurePng, measureJpeg, measureWebp, measureCompressed}) {
        if (const std::optional<Sides> sides = measureFormat(bytes)) {
            return sides;
        }
    }
    return std::nullopt;
}

std::optional<Image> decodeCommonFormat(Bytes bytes) {
    // Once, because the library's own start on first use is not safe on several threads.
    [[maybe_unused]] static const int startedFormats = IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_WEBP);
    if (bytes.empty() || bytes.size() > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    const std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)> stream(
        SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), SDL_RWclose);
    // The library's many other decoders get no outside bytes: the one for SVG, for instance, leaks on bad input.
    const bool isCommon = IMG_isPNG(stream.get()) != 0 || IMG_isJPG(stream.get()) != 0 || IMG_isWEBP(stream.get()) != 0;
    // The 0 leaves closing to the stream's own pointer, which would otherwise close it a second
    // time.
    const SurfacePtr surface(isCommon ? IMG_Load_RW(stream.get(), 0) : nullptr);
    return imageOfSurface(surface.get());
}

std::optional<Image> decodeMeasured(Bytes bytes) {
    if (asText(bytes).starts_with(kPvrSign)) {
        return decodePvr(bytes);
    }
    if (asText(bytes).starts_with(kDdsSign)) {
        return decodeDds(bytes);
    }
    if (asText(bytes).starts_with(kPkmSign)) {
        return decodePkm(bytes);
    }
    return decodeCommonFormat(bytes);
}

struct Limits {
    std::uint64_t largestSide = 0;
    std::uint64_t maxPixels = 0;
    const char* pixelsSetting = "";
};

// Why a picture of these sides is not decoded, or nothing when it may be.
std::optional<std::string> refusalOf(Sides sides, const Limits& limits) {
    const auto claim = [&] {
        return formatText("it claims %llu x %llu pixels", static_cast<unsigned long long>(sides.width),
                          static_cast<unsigned long long>(sides.height));
    };
    if (sides.width > limits.largestSide || sides.height > limits.largestSide) {
        return formatText("%s, and a texture's side takes at most %llu", claim().c_str(),
                          static_cast<unsigned long long>(limits.largestSide));
    }
    // Both sides are at most 2^14 here, so the product cannot overflow.
    if (sides.width * sides.height > limits.maxPixels) {
        // With the default budgets, 4096 x 2048 is 8388608 pixels: too many for Network at
        // 4194304, but within Content's 67108864. A picture of exactly the budget passes.
        return formatText("%s, more than the %llu of %s", claim().c_str(),
                          static_cast<unsigned long long>(limits.maxPixels), limits.pixelsSetting);
    }
    return std::nullopt;
}

Limits limitsOf(Image::Origin origin) {
    return {
        .largestSide = static_cast<std::uint64_t>(Image::getLargestSide()),
        .maxPixels = static_cast<std::uint64_t>(Image::maxPixels(origin)),
        .pixelsSetting = origin == Image::Origin::Network ? Image::kMaxNetworkPixelsSetting : Image::kMaxPixelsSetting};
}

// A picture's pixels are only made once its header has shown that they fit into a texture and into the budget.
std::optional<Image> decodePlain(Bytes bytes, std::string* refusal, Image::Origin origin) {
    const std::optional<Sides> sides = measure(bytes);
    std::optional<std::string> refused = sides ? refusalOf(*sides, limitsOf(origin)) : std::nullopt;
    std::optional<Image> image;
    if (sides && !refused) {
        image = decodeMeasured(bytes);
    }
    // The caller's string is touched only when no image results. An unreadable header and a failed
    // decoder share the general wording.
    if (!image && refusal) {
        *refusal = refused.value_or("unknown format or damaged");
    }
    return image;
}

std::string openArchive(Bytes bytes) {
    const std::string_view key(reinterpret_cast<const char*>(g_archiveKey.data()), sizeof g_archiveKey);
    // The sign is passed over before decrypting. A failure gives an empty string, which no format
    // matches.
    return xxteaDecrypt(asText(bytes).substr(kArchiveSign.size()), key).value_or("");
}

Bytes bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::optional<Image> Image::decode(Bytes bytes, std::string* refusal, Origin origin) {
    if (!asText(bytes).starts_with(kArchiveSign)) {
        return decodePlain(bytes, refusal, origin);
    }
    // The text must outlive the decoding, which works on a view of it. An archive inside an
    // archive is refused, since its sign matches no measured format.
    const std::string plain = openArchive(bytes);
    return decodePlain(bytesOf(plain), refusal, origin);
}

std::optional<std::int64_t> Image::claimedPixels(Bytes bytes) {
    const std::string plain = asText(bytes).starts_with(kArchiveSign) ? openArchive(bytes) : std::string();
    // An archive that did not open falls back to its own bytes, whose sign nothing measures, so
    // the answer is still nothing.
    const std::optional<Sides> sides = measure(plain.empty() ? bytes : bytesOf(plain));
    // The bound is kMaxSide, not the limit set by limitSides(), so a picture that decode() refuses
    // for its sides may still get a count.
    if (!sides || sides->width > kMaxSide || sides->height > kMaxSide) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(sides->width * sides->height);
}

std::int64_t Image::maxPixels(Origin origin) {
    // More than a picture of the largest sides has would mean nothing.
    constexpr std::int64_t kMostPixels = std::int64_t{kMaxSide} * kMaxSide;
    return origin == Origin::Network ? Settings::number(kMaxNetworkPixelsSetting, kDefaultMaxNetworkPixels, kMostPixels)
                                     : Settings::number(kMaxPixelsSetting, kDefaultMaxPixels, kMostPixels);
}

int Image::getLargestSide() {
    return g_largestSide;
}

void Image::limitSides(int largest) {
    // The upper clamp keeps sides within the 2^14 on which the product in refusalOf relies. A
    // later call replaces the limit and may raise it.
    g_largestSide = std::clamp(largest, 1, kMaxSide);
}

bool Image::decodingDependsOnSettings(Bytes bytes) {
    // An archive counts whatever it holds, because the key decides its bytes. A new setting that
    // changes pixels must be reflected here.
    return asText(bytes).starts_with(kArchiveSign) || asText(bytes).starts_with(kPvrSign);
}

void Image::setPvrImagesHavePremultipliedAlpha(bool premultiplied) {
    g_pvrIsPremultiplied = premultiplied;
}

void Image::setArchiveKey(const std::array<std::uint32_t, 4>& parts) {
    g_archiveKey = parts;
}

}  // namespace morva
