/*
 * Makes, copies, loads and encodes images, and supplies the memory for large buffers such as their
 * pixels. Sides are checked against kMaxSide before a pixel count is worked out from them, so that
 * arithmetic cannot wrap. Loading hands a file's bytes to decode(), while saving encodes the whole
 * PNG in memory first, so a failed encoding leaves an existing file as it was.
 */
#include "platform/engine/graphics/Image.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include <SDL_image.h>
#include <sys/mman.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/graphics/Sdl.h"

namespace morva {
namespace {

// Where the C library, too, starts to map its allocations; below it the few bytes that a mapping rounds up to would
// weigh.
constexpr std::size_t kLeastPagedBytes = 128 * 1024;

bool isValidSize(int width, int height) {
    return width >= 0 && width <= Image::kMaxSide && height >= 0 && height <= Image::kMaxSide;
}

// SDL expects the number of items written, not bytes; fewer than count would mean an error.
std::size_t appendToBytes(SDL_RWops* stream, const void* data, std::size_t size, std::size_t count) {
    auto& bytes = *static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1);
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + size * count);
    return count;
}

}  // namespace

void* allocatePages(std::size_t bytes) {
    if (bytes < kLeastPagedBytes) {
        return ::operator new(bytes);
    }
    void* pages = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return pages;
}

// The size must be the one given to allocatePages, since it alone tells a mapping from a heap
// block. At 4 bytes a pixel, 181 x 181 takes 131044 bytes and comes from the heap; 182 x 182 takes
// 132496 and is mapped.
void freePages(void* pages, std::size_t bytes) {
    if (bytes < kLeastPagedBytes) {
        ::operator delete(pages);
    } else {
        munmap(pages, bytes);
    }
}

Image::Image(int width, int height, Color4B fill) : m_width(width), m_height(height) {
    if (!isValidSize(width, height)) {
        throw std::invalid_argument(formatText("cannot make an image of %d x %d: size out of range", width, height));
    }
    // The index just past the last row is the pixel count; a side of 0 gives no pixels.
    m_pixels.assign(indexOf(0, height), fill);
}

std::optional<Image> Image::fromRgba(std::span<const std::uint8_t> bytes, int width, int height) {
    // The sides are checked first, because a negative one would turn into a huge unsigned count.
    // Surplus bytes are ignored.
    if (!isValidSize(width, height) || bytes.size() < sizeof(Color4B) * width * height) {
        return std::nullopt;
    }
    Image image(width, height);
    if (!image.m_pixels.empty()) {
        std::memcpy(image.m_pixels.data(), bytes.data(), image.pixels().size_bytes());
    }
    return image;
}

std::optional<Image> Image::load(const std::string& file) {
    const std::string bytes = FileUtils::getInstance()->getStringFromFile(file, pictureBound());
    return decode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

std::vector<std::uint8_t> Image::encodePng(Alpha alpha) const {
    SurfacePtr surface = surfaceOver(*this);
    if (surface && alpha == Alpha::Drop) {
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGB24, 0));
    }
    std::vector<std::uint8_t> bytes;
    // The encoder must not close this stream, which lives on the stack and has no close callback,
    // hence the 0 below.
    SDL_RWops stream{.write = appendToBytes};
    stream.hidden.unknown.data1 = &bytes;
    if (m_pixels.empty() || !surface || IMG_SavePNG_RW(surface.get(), &stream, 0) != 0) {
        return {};
    }
    return bytes;
}

bool Image::savePng(const std::filesystem::path& file, Alpha alpha) const {
    const std::vector<std::uint8_t> bytes = encodePng(alpha);
    if (bytes.empty()) {
        log("cannot save %s: an image of %d x %d cannot be encoded", file.c_str(), m_width, m_height);
        return false;
    }
    return FileUtils::getInstance()->writeFile(std::filesystem::absolute(file),
                                               {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

}  // namespace morva
