#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include <SDL_image.h>

#include "platform/crypto/Xxtea.h"
#include "platform/engine/graphics/CompressedTextures.h"
#include "platform/engine/graphics/Sdl.h"

namespace morva {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::string_view kArchiveSign = "MVTA";
constexpr std::string_view kPvrSign = "PVR\3";
constexpr std::string_view kDdsSign = "DDS ";
constexpr std::string_view kPkmSign = "PKM ";
constexpr std::string_view kRgba8888 = "rgba\10\10\10\10";

bool g_pvrIsPremultiplied = false;
std::array<std::uint32_t, 4> g_archiveKey{};

std::string_view asText(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Version 3, uncompressed RGBA only.
std::optional<Image> decodePvr(Bytes bytes) {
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
        for (Color4B& pixel : image->pixels()) {
            for (std::uint8_t* channel : {&pixel.r, &pixel.g, &pixel.b}) {
                *channel = *channel >= pixel.a ? kOpaque : static_cast<std::uint8_t>(*channel * kOpaque / pixel.a);
            }
        }
    }
    return image;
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
    const SurfacePtr surface(isCommon ? IMG_Load_RW(stream.get(), 0) : nullptr);
    return imageOfSurface(surface.get());
}

std::optional<Image> decodePlain(Bytes bytes) {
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

}  // namespace

std::optional<Image> Image::decode(Bytes bytes) {
    if (!asText(bytes).starts_with(kArchiveSign)) {
        return decodePlain(bytes);
    }
    const std::string_view key(reinterpret_cast<const char*>(g_archiveKey.data()), sizeof g_archiveKey);
    const std::string plain = xxteaDecrypt(asText(bytes).substr(kArchiveSign.size()), key).value_or("");
    return decodePlain({reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()});
}

bool Image::decodingDependsOnSettings(Bytes bytes) {
    return asText(bytes).starts_with(kArchiveSign) || asText(bytes).starts_with(kPvrSign);
}

void Image::setPvrImagesHavePremultipliedAlpha(bool premultiplied) {
    g_pvrIsPremultiplied = premultiplied;
}

void Image::setArchiveKey(const std::array<std::uint32_t, 4>& parts) {
    g_archiveKey = parts;
}

}  // namespace morva
