// What the readers of layouts, timelines and skeletons share.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"
#include "platform/json/Json.h"

namespace morva {

// Says what is wrong with a content file. The reader's entry turns it into a log line and an empty result.
class ContentError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws ContentError unless the file holds a JSON object, within the bound of its kind ("a layout"), with the cause.
[[nodiscard]] json::Document readContentFile(const std::string& file, const char* kind);
// The name as seen from the folder of the file, when there is such a file; otherwise the name itself.
[[nodiscard]] std::string resolveBeside(const std::string& file, const std::string& name);

// From [r, g, b] or [r, g, b, a].
[[nodiscard]] Color4B readColor(const json::Value& object, std::string_view name, Color4B fallback);
[[nodiscard]] Vec2 readPair(const json::Value& object, std::string_view xName, std::string_view yName, Vec2 fallback);
// Calls the visitor with the name and the value of each member; never, when the value is no object.
void forEachMember(const json::Value& object, const auto& visitor) {
    if (object.IsObject()) {
        for (const auto& member : object.GetObject()) {
            visitor(json::TextOr(member.name, ""), member.value);
        }
    }
}

}  // namespace morva
