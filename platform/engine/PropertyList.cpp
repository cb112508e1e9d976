/*
 * Turns the top dictionary of an XML property list into a map of texts. The XML is first patched
 * so that blank strings survive the parse, then each key is paired with the element that follows
 * it.
 */
#include "platform/engine/PropertyList.h"

#include <string_view>

#include <tinyxml2.h>

namespace morva {
namespace {

// The parser drops a text that is all white space, unless it is marked as character data.
void protectBlankStrings(std::string& xml) {
    constexpr std::string_view kOpening = "<string>";
    for (auto start = xml.find(kOpening); start != std::string::npos; start = xml.find(kOpening, start)) {
        start += kOpening.size();
        const auto end = xml.find_first_not_of(" \t\r\n", start);
        // Only blanks that run right up to a closing tag are wrapped: two spaces between the tags
        // become character data, while blanks before other text stay as they are. The end is
        // inserted first, since inserting at the start would shift it.
        if (end != start && end != std::string::npos && std::string_view(xml).substr(end).starts_with("</")) {
            xml.insert(end, "]]>").insert(start, "<![CDATA[");
        }
    }
}

std::string textOf(const tinyxml2::XMLElement& element) {
    if (std::string name = element.Name(); name == "true" || name == "false") {
        return name;
    }
    return element.GetText() != nullptr ? element.GetText() : "";
}

}  // namespace

std::optional<std::unordered_map<std::string, std::string>> readTextDictionary(std::string xml) {
    protectBlankStrings(xml);
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        return std::nullopt;
    }
    const auto* dictionary =
        tinyxml2::XMLHandle(document).FirstChildElement("plist").FirstChildElement("dict").ToElement();
    if (dictionary == nullptr) {
        return std::nullopt;
    }
    std::unordered_map<std::string, std::string> texts;
    for (const auto* key = dictionary->FirstChildElement("key"); key != nullptr; key = key->NextSiblingElement("key")) {
        // A key directly followed by another key has no value and is skipped. When a key occurs
        // twice, the later value wins.
        if (const auto* value = key->NextSiblingElement();
            value != nullptr && value != key->NextSiblingElement("key")) {
            texts[textOf(*key)] = textOf(*value);
        }
    }
    return texts;
}

}  // namespace morva
