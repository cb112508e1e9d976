/*
 * Turns a group file into images, sprite sheets and actions, one tagged chunk at a time. The
 * constructor sets up the read, and the first Parse() checks the header and places the reader
 * behind it; later calls go on from where the reader stands. ParseChunk() picks a handler by tag,
 * and the handlers fill the group's content, the engine's caches and the texture counts. A
 * RomError thrown in a handler ends up in Parse(), which reports it with the chunk's offset and
 * fails the load. Nothing is undone here: the owner must unload what a failed load has added.
 */
#include "Classes/Action/action_group/RomLoader.h"

#include <array>
#include <chrono>
#include <new>
#include <span>

#include "Classes/Action/action_group/ActionParser.h"
#include "Classes/Action/utils.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/graphics/SpriteFrameCache.h"
#include "platform/engine/graphics/TextureCache.h"

namespace {

// Only the first eight bytes are compared; the other four are skipped unread.
constexpr std::size_t kFileHeaderSize = 12;
constexpr int kMaxImages = GroupContent::kMaxImages;
constexpr int kMaxActions = 512;
constexpr std::size_t kMaxSheets = 1024;
constexpr std::size_t kMaxSheetFileName = 128;
constexpr std::int64_t kBytesPerPixel = 4;

// The limit counts all images of the group, not those of one page. Starting from an empty group,
// the first page has 11 x 40 = 440 cells but stops at image 408. The second has 100 cells and
// stops at 502, so it adds 94.
struct FontPage {
    int rows;
    int columns;
    int imageLimit;
};

// Big5 symbols, ASCII, then Big5 characters.
constexpr std::array<FontPage, 6> kFontPages = {{
    {11, 40, 408},
    {4, 25, 502},
    {40, 40, kMaxImages},
    {40, 40, kMaxImages},
    {40, 40, kMaxImages},
    {40, 40, kMaxImages},
}};

// A view without a copy, so the text must outlive it.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

int CheckedSide(int pixels) {
    // Throwing here keeps a bad side from reaching an image allocation or a size estimate.
    if (pixels < 0 || pixels > morva::Image::getLargestSide()) {
        throw RomError(morva::formatText("has an image side of %d pixels, and a texture's side takes at most %d",
                                         pixels, morva::Image::getLargestSide()));
    }
    return pixels;
}

int ReadSide(RomReader& data) {
    // Read as signed, so that a stored 0xFFFFFFFF becomes -1 and is refused.
    return CheckedSide(data.Read<std::int32_t>());
}

// The two sides, then the pixels.
morva::Image ReadPixels(RomReader& data) {
    const int width = ReadSide(data);
    const int height = ReadSide(data);
    // All bytes left in the chunk are offered as pixels, so this must be the last read from data.
    std::optional<morva::Image> image = morva::Image::fromRgba(AsBytes(data.TakeRest()), width, height);
    if (!image) {
        throw RomError(morva::formatText("does not hold its %d x %d pixels", width, height));
    }
    return std::move(*image);
}

morva::Image Decode(std::string_view file) {
    std::string refusal;
    std::optional<morva::Image> image = morva::Image::decode(AsBytes(file), &refusal);
    if (!image) {
        throw RomError("holds an image that cannot be decoded: " + refusal);
    }
    return std::move(*image);
}

std::string ReadSheetFileName(RomReader& data) {
    const std::string_view stored = data.TakeCounted();
    // The limit includes the terminating zero: a stored field of 128 bytes holds a name of at most
    // 127 characters.
    if (stored.size() > kMaxSheetFileName || stored.find('\0') == std::string_view::npos) {
        throw RomError("has a file name that is too long or not terminated");
    }
    // Cut at the zero before the folder check, so that the check sees exactly the name that is
    // opened.
    std::string name = UpToZero(stored);
    if (!morva::staysInsideFolder(name)) {
        throw RomError("names a file outside its folder");
    }
    return name;
}

// What lies beyond the page stays transparent.
morva::Image CutGlyph(std::span<const morva::Color4B> page, int rowLength, int left, int top, int width, int height) {
    morva::Image glyph(width, height);
    for (int y = 0; y < height; ++y) {
        // The test against the row length keeps a glyph at the right edge from running on into the
        // start of the next pixel row.
        for (int x = 0; x < width && left + x < rowLength; ++x) {
            const std::size_t index = static_cast<std::size_t>(top + y) * rowLength + left + x;
            // Guards the lower edge, where the index would pass the last pixel.
            if (index < page.size()) {
                glyph.at(x, y) = page[index];
            }
        }
    }
    return glyph;
}

}  // namespace

RomLoader::RomLoader(GroupContent& content, GroupAssets& assets, const Options& options)
    : m_content(content),
      m_assets(assets),
      m_options(options),
      m_file(std::async(options.asynchronous ? std::launch::async : std::launch::deferred, [path = content.path] {
          // The lambda has its own copy of the path, so the reading thread touches neither the
          // group nor the loader. A deferred read runs on the calling thread, at the first wait or
          // get.
          return morva::FileUtils::getInstance()->getStringFromFile(path, morva::assetGroupBound());
      })) {}

bool RomLoader::IsReading() const {
    // A repeatable run must not depend on how many frames the disk takes.
    if (morva::fixedRandomSeed()) {
        m_file.wait();
    }
    // A deferred read reports deferred rather than timeout, so it does not count as reading.
    return m_file.wait_for(std::chrono::seconds::zero()) == std::future_status::timeout;
}

std::size_t RomLoader::FileSize() const {
    return m_file.get().size();
}

const char* RomLoader::Operation() const {
    return m_options.asynchronous ? "vLoadAsyncProcess" : "vLoad";
}

bool RomLoader::Open() {
    // The string stays in the future's shared state. m_reader and the views taken from it point
    // into that string, so m_file must live as long as they are used.
    const std::string_view file = m_file.get();
    // An empty file and a failed read look the same here.
    if (file.empty()) {
        UtilsAssert(__FILE__, Operation(), __LINE__, "file buffer read failure (%s)", m_content.path.c_str());
        return false;
    }
    if (file.size() < kFileHeaderSize || !(file.starts_with("ACT_MV2D") || file.starts_with("ACT_KT3D"))) {
        UtilsAssert(__FILE__, Operation(), __LINE__, "%s is not MORVA2D's ROM file ", m_content.path.c_str());
        return false;
    }
    m_reader = RomReader(file.substr(kFileHeaderSize));
    m_opened = true;
    return true;
}

RomLoader::Progress RomLoader::Parse(int chunkLimit, const GroupContent* pathGroup) {
    // The header is checked once; later calls find m_opened set and go straight to the chunks.
    Progress progress = m_opened || Open() ? Progress::Parsing : Progress::Failed;
    for (int chunk = 0; chunk < chunkLimit && progress == Progress::Parsing; ++chunk) {
        // Taken before parsing moves the reader, so that a report names the start of the chunk.
        // With 1000 bytes in the file and 988 left, it is 12, the first chunk.
        const std::size_t offset = FileSize() - m_reader.Left();
        try {
            progress = ParseChunk(pathGroup);
        } catch (const RomError& error) {
            UtilsAssert(__FILE__, Operation(), __LINE__, "cannot load %s: chunk at %zu %s", m_content.path.c_str(),
                        offset, error.what());
            progress = Progress::Failed;
        } catch (const std::bad_alloc&) {
            UtilsAssert(__FILE__, Operation(), __LINE__, "Allocation failed!");
            progress = Progress::Failed;
        }
    }
    return progress;
}

RomLoader::Progress RomLoader::ParseChunk(const GroupContent* pathGroup) {
    const std::string_view tag = m_reader.Take(kRomTagSize);
    // The end tag has no length field, so it must be tested before the length is read.
    if (tag == "FILE_END") {
        return Progress::Finished;
    }
    const auto length = m_reader.Read<std::uint32_t>();
    if (tag == "PACK_TEX") {
        // The format ends this chunk with its last field, whatever its length says.
        AddSheetFiles();
        return Progress::Parsing;
    }
    // Takes the whole chunk off the main reader first. A handler may then leave bytes unread
    // without shifting the start of the next chunk.
    const std::string_view data = m_reader.Take(length);
    const bool isImage = tag == "TGA_OPGL" || tag == "DDS_OPGL" || tag == "ETC_OPGL" || tag == "PACK_IMG";
    // Checked before any decoding. The sheet chunks are left out, since they add no entry to the
    // image list.
    if (isImage && !HasRoomForImage(tag == "TGA_OPGL")) {
        return Progress::Failed;
    }
    if (tag == "TGA_OPGL") {
        m_options.fontMode ? AddFontPage(RomReader(data)) : AddRawImage(RomReader(data));
    } else if (tag == "DDS_OPGL") {
        AddEncodedImage(ImageKind::Dds, data);
    } else if (tag == "ETC_OPGL") {
        AddEncodedImage(ImageKind::Etc, data);
    } else if (tag == "PACK_IMG") {
        AddSheetFrame(RomReader(data));
    } else if (tag == "PACK_DAT") {
        AddEmbeddedSheet(RomReader(data));
    } else if (tag == "ACT_DATA") {
        return AddAction(data, pathGroup) ? Progress::Parsing : Progress::Failed;
    } else {
        // An unknown chunk is reported and skipped by its length, and the load goes on.
        UtilsAssert(__FILE__, Operation(), __LINE__, "unknow command");
    }
    return Progress::Parsing;
}

bool RomLoader::HasRoomForImage(bool raw) const {
    const int count = static_cast<int>(m_content.images.size());
    // This also covers a font page that begins on a full list; one that fills the list midway just
    // stops cutting.
    if (count < kMaxImages) {
        return true;
    }
    const char* rawText = m_options.asynchronous ? "image is too much (%s)(%d<%d)" : "image is to much (%s)(%d<%d)";
    UtilsAssert(__FILE__, Operation(), __LINE__, raw ? rawText : "image is to much (%s) (%d<%d)",
                m_content.path.c_str(), count, kMaxImages);
    return false;
}

bool RomLoader::AddAction(std::string_view header, const GroupContent* pathGroup) {
    const int count = static_cast<int>(m_content.actions.size());
    // The action that would be number 513 fails the load.
    if (count >= kMaxActions) {
        UtilsAssert(__FILE__, Operation(), __LINE__, "action is to much (%s) (%d<%d)", m_content.path.c_str(), count,
                    kMaxActions);
        return false;
    }
    // The main reader goes along with the chunk's own data.
    std::optional<ActionRecord> action = ParseAction(header, m_reader, m_content, Operation());
    if (!action) {
        return false;
    }
    if (pathGroup != nullptr) {
        // Must come before the push: the size is still the index this action will get, and the
        // record becomes const once stored.
        BorrowPath(*action, m_content.actions.size(), *pathGroup, Operation());
    }
    m_content.actions.push_back(std::make_shared<const ActionRecord>(std::move(*action)));
    return true;
}

void RomLoader::AddRawImage(RomReader data) {
    // One byte is skipped, then come the sides of the image, then those of the texture with its
    // pixels.
    data.Take(1);
    const int width = ReadSide(data);
    const int height = ReadSide(data);
    morva::Image image = ReadPixels(data);
    // The image may be smaller than its texture but not larger: 100 x 60 fits into 128 x 64.
    if (width > image.getWidth() || height > image.getHeight()) {
        throw RomError("has an image that is larger than its texture");
    }
    // Counts the whole texture, not just the used part: 128 x 64 pixels make 32768 bytes. It must
    // precede the move of the image below.
    m_counts.bytes += kBytesPerPixel * std::ssize(image.pixels());
    AddTexture(ImageKind::Raw, width, height, std::move(image));
}

void RomLoader::AddFontPage(RomReader data) {
    data.Take(1);
    const int rowLength = ReadSide(data);
    // The second stored side is read only to step over it.
    data.Read<std::int32_t>();
    const morva::Image page = ReadPixels(data);
    m_counts.bytes += kBytesPerPixel * std::ssize(page.pixels());
    // Pages after the sixth add to the byte estimate but yield no glyphs.
    if (m_fontPages == kFontPages.size()) {
        return;
    }
    const auto [rows, columns, imageLimit] = kFontPages[m_fontPages++];
    // These sides come from the caller, not from the file, yet a bad one fails the load in the
    // same way.
    const int width = CheckedSide(m_options.glyphWidth);
    const int height = CheckedSide(m_options.glyphHeight);
    for (int cell = 0; cell < rows * columns && std::ssize(m_content.images) < imageLimit; ++cell) {
        // Cells run row by row. With 40 columns and glyphs of 24 x 24, cell 41 is column 1 of row
        // 1, so it is cut at 24, 24.
        AddTexture(ImageKind::Raw, width, height,
                   CutGlyph(page.pixels(), rowLength, cell % columns * width, cell / columns * height, width, height));
    }
}

void RomLoader::AddEncodedImage(ImageKind kind, std::string_view file) {
    morva::Image image = Decode(file);
    if (kind == ImageKind::Dds) {
        ++m_counts.dds;
        // Estimates one byte per decoded pixel: 256 x 256 gives 65536. The other kind is counted
        // by its encoded size.
        m_counts.bytes += std::ssize(image.pixels());
    } else {
        ++m_counts.etc;
        m_counts.bytes += std::ssize(file);
    }
    // The sides are read before the call, because the image is moved away in its argument list.
    const int width = image.getWidth();
    const int height = image.getHeight();
    AddTexture(kind, width, height, std::move(image));
}

void RomLoader::AddTexture(ImageKind kind, int width, int height, morva::Image image) {
    // The running number keeps the cache keys of one file apart: the fourth image of a.rom gets
    // a.rom3. Sheet frames use up numbers too.
    const std::string key = morva::formatText("%s%d", m_content.path.c_str(), m_counts.images++);
    m_content.images.push_back(
        {kind, width, height, morva::TextureCache::getInstance().addImage(std::move(image), key)});
}

void RomLoader::AddSheetFrame(RomReader data) {
    const int width = ReadSide(data);
    const int height = ReadSide(data);
    // No texture of its own: the frame is kept by name, and the null tells the unload to leave the
    // cache alone.
    m_content.images.push_back({ImageKind::SheetFrame, width, height, nullptr, UpToZero(data.TakeRest())});
    ++m_counts.images;
    // Depends on the latest sheet read from files, so that chunk must come before its frames. A
    // frame of 64 x 32 counts 8192 bytes in an asynchronous load with a sheet that is not shallow,
    // otherwise 2048. The 64-bit factor comes first, so the product is not computed in int.
    m_counts.bytes += (m_options.asynchronous && !m_shallowSheet ? kBytesPerPixel : 1) * width * height;
}

void RomLoader::AddSheetFiles() {
    m_shallowSheet = m_reader.Read<std::uint8_t>() != 0;
    // Keeps the separator: ui/a.rom gives ui/. Without a separator, npos + 1 wraps to 0 and the
    // folder is empty.
    const std::string folder = m_content.path.substr(0, m_content.path.find_last_of("/\\") + 1);
    // The texture's name is stored before the sheet's, so these two statements must keep their
    // order.
    const std::string textureFile = folder + ReadSheetFileName(m_reader);
    const std::string sheetFile = folder + ReadSheetFileName(m_reader);
    // A failure is only passed on here; AddSheet() throws once the sheet is recorded.
    const bool read = morva::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheetFile, textureFile);
    AddSheet(sheetFile, morva::TextureCache::getInstance().getTextureForKey(textureFile), read);
}

void RomLoader::AddEmbeddedSheet(RomReader data) {
    // Three counted fields in fixed order: the encoded image, the sheet's name and the sheet data.
    morva::Image image = Decode(data.TakeCounted());
    const std::string name = UpToZero(data.TakeCounted());
    const std::string_view sheet = data.TakeCounted();
    // Numbered by the sheets recorded so far, so the first key ends in #sheet0. The marker keeps
    // it apart from the keys of plain images.
    const std::string key = morva::formatText("%s#sheet%zu", m_content.path.c_str(), m_assets.sheets.size());
    const auto texture = morva::TextureCache::getInstance().addImage(std::move(image), key);
    AddSheet(name, texture, morva::SpriteFrameCache::getInstance().addSpriteFramesWithData(sheet, texture, name));
}

void RomLoader::AddSheet(std::string name, std::shared_ptr<morva::Texture> texture, bool framesRead) {
    // Recorded before the checks, so that a failed load takes it out of the caches again.
    const GroupAssets::Sheet& sheet =
        m_assets.sheets.emplace_back(GroupAssets::Sheet{std::move(name), std::move(texture)});
    if (!framesRead) {
        throw RomError("has the sprite sheet " + sheet.name + ", which cannot be read");
    }
    // The new sheet is already counted, so 1024 pass and the next one throws.
    if (m_assets.sheets.size() > kMaxSheets) {
        throw RomError("is one sprite sheet too many");
    }
}
