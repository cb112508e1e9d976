/*
 * Reads a content file into a JSON document, turning each failure into a ContentError that names
 * the file, and offers lenient readers for the values inside, which fall back instead of throwing.
 */
#include "platform/engine/ContentFile.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"

namespace morva {

json::Document readContentFile(const std::string& file, const char* kind) {
    const OwnFile text = FileUtils::getInstance()->readWithCause(file, contentBound(kind));
    if (text.state == OwnFileState::Missing) {
        throw ContentError(file + " is missing");
    }
    if (text.state != OwnFileState::Whole) {
        throw ContentError("cannot read " + file + ": " + text.cause);
    }
    std::string fault;
    std::optional<json::Document> document = json::ParseObject(text.bytes, fault);
    if (!document) {
        throw ContentError("cannot read " + file + ": " + fault);
    }
    return std::move(*document);
}

std::string resolveBeside(const std::string& file, const std::string& name) {
    // For "ui/a.json" and "b.png" this is "ui/b.png". An empty name would leave the folder itself,
    // hence the test below.
    const std::string beside = std::filesystem::path(file).replace_filename(name);
    return !name.empty() && FileUtils::getInstance()->isFileExist(beside) ? beside : name;
}

// The fallback serves only when the member is no array; within an array, a channel without a
// usable number becomes 255.
Color4B readColor(const json::Value& object, std::string_view name, Color4B fallback) {
    const json::Value& channels = json::Member(object, name);
    const auto channel = [&](std::size_t index) {
        return static_cast<std::uint8_t>(
            std::clamp<int>(json::IntOr(json::Element(channels, index), kOpaque), 0, kOpaque));
    };
    return channels.IsArray() ? Color4B{channel(0), channel(1), channel(2), channel(3)} : fallback;
}

// Each half falls back on its own, so an object may give just one.
Vec2 readPair(const json::Value& object, std::string_view xName, std::string_view yName, Vec2 fallback) {
    return {json::FloatOr(object, xName, fallback.x), json::FloatOr(object, yName, fallback.y)};
}

}  // namespace morva
