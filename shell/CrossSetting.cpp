#include "shell/CrossSetting.h"

#include <vector>

#include "Tavrin/device/DeviceUtility.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"

namespace Pelmora {
namespace {

using morva::FileUtils;

constexpr char kReferenceFile[] = "TavrinLua/CrossReference.json";
constexpr char kFolderFile[] = "TavrinLua/CrossFolder.json";
constexpr char kZipKeyWordFile[] = "TavrinLua/CrossZipKeyWord.json";

std::vector<std::string> TextsOf(const json::Value& array) {
    std::vector<std::string> texts;
    for (const json::Value& element : json::Elements(array)) {
        if (element.IsString()) {
            texts.push_back(json::TextOr(element, ""));
        }
    }
    return texts;
}

}  // namespace

void loadingCrossSetting() {
    const std::string appName = Tavrin::DeviceUtility().GetAPPName();
    loadCrossReference(appName);
    loadCrossFolder(appName);
    loadCrossZipKeyWord(appName);
}

void loadCrossReference(const std::string& appName) {
    if (json::Document document; checkJsonLoadWithAppName(kReferenceFile, appName, document)) {
        FileUtils* files = FileUtils::getInstance();
        files->setReplaceResKey(json::TextOr(document, appName, files->getReplaceResKey()));
    }
}

void loadCrossFolder(const std::string& appName) {
    if (json::Document document; checkJsonLoadWithAppName(kFolderFile, appName, document)) {
        FileUtils::getInstance()->setReplaceFolder(TextsOf(json::Member(document, appName)));
    }
}

void loadCrossZipKeyWord(const std::string& appName) {
    if (json::Document document; checkJsonLoadWithAppName(kZipKeyWordFile, appName, document)) {
        FileUtils::getInstance()->setReplaceZipKeyWord(TextsOf(json::Member(document, appName)));
    }
}

bool checkJsonLoadWithAppName(const std::string& fileName, const std::string& appName, json::Document& document) {
    std::optional<json::Document> parsed =
        json::Parse(FileUtils::getInstance()->getStringFromFile(fileName, morva::contentBound("an edition file")));
    if (!parsed) {
        return false;
    }
    document = std::move(*parsed);
    return json::Has(document, appName);
}

}  // namespace Pelmora
