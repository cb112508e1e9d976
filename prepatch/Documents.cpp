#include "prepatch/Documents.h"

#include <algorithm>

#include "Tavrin/patch/VersionFile.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"
#include "platform/json/Json.h"

namespace Pembry {
namespace {

constexpr char kMainEdition[] = "Velt";

// Empty also when an element is no text.
std::vector<std::string> ReadTexts(const json::Value& array) {
    std::vector<std::string> texts;
    for (const json::Value& element : json::Elements(array)) {
        if (!element.IsString()) {
            return {};
        }
        texts.push_back(json::TextOr(element, ""));
    }
    return texts;
}

std::vector<std::string> ReadOtherEditions() {
    std::vector<std::string> editions;
    const std::string text = morva::FileUtils::getInstance()->getStringFromFile("TavrinLua/CrossReference.json",
                                                                                morva::contentBound("an edition file"));
    if (const auto document = json::Parse(text)) {
        for (const auto& member : json::Members(*document)) {
            editions.push_back(json::TextOr(member.name, ""));
        }
    }
    return editions;
}

// The main edition's archives carry no edition's name.
bool IsForEdition(std::string_view key, const std::string& appName, const std::vector<std::string>& otherEditions) {
    const auto mentions = [key](std::string_view word) { return key.find(word) != std::string_view::npos; };
    if (!mentions("Tavrin_") && !mentions("TavrinResource_")) {
        return true;
    }
    return appName == kMainEdition ? std::ranges::none_of(otherEditions, mentions) : mentions(appName);
}

}  // namespace

std::optional<Sites> ParseCdnSites(std::string_view text, const std::string& accountId) {
    const auto document = json::Parse(text);
    if (!document) {
        return std::nullopt;
    }
    const auto isThisAccount = [&](const json::Value& id) {
        return id.IsString() && json::TextOr(id, "") == accountId;
    };
    const bool isDeveloper =
        std::ranges::any_of(json::Elements(json::Member(*document, "developer_list")), isThisAccount);
    const std::string prefix = isDeveloper ? "dev_" : "";

    const json::Value& checkVersion = json::Member(*document, prefix + "check_version_site");
    Sites sites{.download = ReadTexts(json::Member(*document, prefix + "cdn_site")),
                .versionList = ReadTexts(json::Member(*document, prefix + "version_site")),
                .checkVersion = json::TextOr(checkVersion, "")};
    if (sites.download.empty() || sites.versionList.empty() || !checkVersion.IsString()) {
        return std::nullopt;
    }
    return sites;
}

// Read in place, without a copy of the whole list beside the entries.
std::optional<DownloadList> ParseDownloadList(std::string_view text, const std::string& appName) {
    if (!Tavrin::ForEachVersion(text)) {
        return std::nullopt;
    }
    const std::vector<std::string> otherEditions = ReadOtherEditions();
    DownloadList list;
    Tavrin::ForEachVersion(text, [&](std::string_view key, std::string_view code) {
        if (!IsForEdition(key, appName, otherEditions)) {
            return;
        }
        if (code.empty() || morva::isMd5Hex(code)) {
            list.entries.push_back(std::string(code).append(key.substr(1)));
        } else {
            list.faulty.try_emplace(std::string(key.substr(1)), code);
        }
    });
    return list;
}

}  // namespace Pembry
