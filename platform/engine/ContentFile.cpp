#include "platform/engine/ContentFile.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/FileUtils.h"

namespace morva {

json::Document readContentFile(const std::string& file) {
    std::error_code error;
    const std::optional<std::string> text = FileUtils::getInstance()->readFile(file, error);
    if (!text) {
        throw ContentError(error == std::errc::no_such_file_or_directory
                               ? file + " is missing"
                               : "cannot read " + file + ": " + error.message());
    }
    std::optional<json::Document> document = json::Parse(*text);
    if (!document || !document->IsObject()) {
        throw ContentError(file + " holds no JSON object");
    }
    return std::move(*document);
}

std::string resolveBeside(const std::string& file, const std::string& name) {
    const std::string beside = std::filesystem::path(file).replace_filename(name);
    return !name.empty() && FileUtils::getInstance()->isFileExist(beside) ? beside : name;
}

Color4B readColor(const json::Value& object, std::string_view name, Color4B fallback) {
    const json::Value& channels = json::Member(object, name);
    const auto channel = [&](std::size_t index) {
        return static_cast<std::uint8_t>(
            std::clamp<int>(json::IntOr(json::Element(channels, index), kOpaque), 0, kOpaque));
    };
    return channels.IsArray() ? Color4B{channel(0), channel(1), channel(2), channel(3)} : fallback;
}

Vec2 readPair(const json::Value& object, std::string_view xName, std::string_view yName, Vec2 fallback) {
    return {json::FloatOr(object, xName, fallback.x), json::FloatOr(object, yName, fallback.y)};
}

}  // namespace morva
