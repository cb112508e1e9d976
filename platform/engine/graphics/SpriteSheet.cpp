/*
 * Reads a property-list sheet into named frames and the name of their texture. In such a list a
 * dictionary is a flat row of elements, each key followed by its value, so lookups find a key and
 * step to the next element. The helpers take null and pass on null or empty text, which lets
 * nested lookups be chained and checked once at the end.
 */
#include "platform/engine/graphics/SpriteSheet.h"

#include <charconv>

#include <tinyxml2.h>

namespace morva {
namespace {

using Element = tinyxml2::XMLElement;

// The view points into the document and dies with it, so whatever the sheet keeps is copied into
// strings.
std::string_view textOf(const Element* element) {
    return element != nullptr && element->GetText() != nullptr ? element->GetText() : "";
}

const Element* firstKey(const Element* dictionary) {
    return dictionary != nullptr ? dictionary->FirstChildElement("key") : nullptr;
}

// Looks only at the dictionary's own keys, not at nested ones; of duplicates, the first counts.
const Element* valueOf(const Element* dictionary, std::string_view name) {
    for (const Element* key = firstKey(dictionary); key != nullptr; key = key->NextSiblingElement("key")) {
        if (textOf(key) == name) {
            return key->NextSiblingElement();
        }
    }
    return nullptr;
}

// The numbers of a text such as "{{0,8},{32,16}}".
template <std::size_t Count>
std::optional<std::array<float, Count>> numbersOf(const Element* element) {
    std::string_view text = textOf(element);
    std::array<float, Count> numbers{};
    for (float& number : numbers) {
        // In "{{0,8},{32,16}}" it skips "{{", reads 0, skips ",", reads 8, skips "},{" and so on.
        // When nothing is left the text becomes empty, and from_chars then reports an error, so
        // too few numbers give no result.
        text.remove_prefix(std::min(text.find_first_not_of("{}, "), text.size()));
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // from_chars also accepts "inf" and "nan", which are no use as coordinates.
        if (error != std::errc() || !std::isfinite(number)) {
            return std::nullopt;
        }
        text.remove_prefix(end - text.data());
    }
    return numbers;
}

std::optional<SpriteFrame> readFrame(const Element* dictionary) {
    const auto rect = numbersOf<4>(valueOf(dictionary, "frame"));
    if (!rect) {
        return std::nullopt;
    }
    const auto [x, y, width, height] = *rect;
    SpriteFrame frame = SpriteFrame::part(nullptr, {x, y, width, height});
    // An absent or unreadable size leaves the one that part() set, that of the rectangle itself.
    if (const auto size = numbersOf<2>(valueOf(dictionary, "sourceSize"))) {
        frame.originalSize = {size->front(), size->back()};
    }
    if (const auto offset = numbersOf<2>(valueOf(dictionary, "offset"))) {
        frame.offset = {offset->front(), offset->back()};
    }
    const Element* rotated = valueOf(dictionary, "rotated");
    // A boolean in a property list is told by its element's name, not by any text.
    frame.rotated = rotated != nullptr && std::string_view(rotated->Name()) == "true";
    return frame;
}

}  // namespace

std::optional<SpriteSheet> SpriteSheet::parse(std::string_view text) {
    tinyxml2::XMLDocument document;
    if (text.empty() || document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        return std::nullopt;
    }
    const Element* root =
        tinyxml2::XMLHandle(document).FirstChildElement("plist").FirstChildElement("dict").ToElement();
    const Element* frames = valueOf(root, "frames");
    if (frames == nullptr) {
        return std::nullopt;
    }
    SpriteSheet sheet{.textureFileName = std::string(textOf(valueOf(valueOf(root, "metadata"), "textureFileName")))};
    for (const Element* key = firstKey(frames); key != nullptr; key = key->NextSiblingElement("key")) {
        const std::optional<SpriteFrame> frame = readFrame(key->NextSiblingElement());
        // One unreadable frame rejects the whole sheet, so the caller never gets half of one. A
        // last key without a value ends here too.
        if (!frame) {
            return std::nullopt;
        }
        sheet.frames.emplace_back(textOf(key), *frame);
    }
    return sheet;
}

}  // namespace morva
