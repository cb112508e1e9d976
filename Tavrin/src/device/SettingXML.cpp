#include "Tavrin/device/SettingXML.h"

#include <tinyxml2.h>

#include "platform/engine/FileUtils.h"

namespace Tavrin {
namespace {

using Values = std::map<std::string, std::string, std::less<>>;

const std::string kEditionIdFile = std::string("TavrinLua") + SettingXML::QVRT_ID_FILE_NAME;

// Null when the text is no XML.
const tinyxml2::XMLElement* ParseRoot(tinyxml2::XMLDocument& document, std::string_view text) {
    return document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS ? document.RootElement() : nullptr;
}

// Of two children with one name, the first counts.
Values ValuesOf(const tinyxml2::XMLElement* parent) {
    Values values;
    for (const auto* child = parent ? parent->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        values.try_emplace(child->Name(), child->GetText() ? child->GetText() : "");
    }
    return values;
}

std::string ValueOf(const Values& values, std::string_view tag) {
    const auto found = values.find(tag);
    return found == values.end() ? std::string() : found->second;
}

}  // namespace

void SettingXML::LoadSetting(std::string_view text, const std::string& environment) {
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = ParseRoot(document, text);
    const tinyxml2::XMLElement* section = root ? root->FirstChildElement(environment.c_str()) : nullptr;

    const std::lock_guard lock(m_mutex);
    m_values = ValuesOf(section);
    if (section) {
        m_environment = environment;
    }
}

std::string SettingXML::GetEnvironment() const {
    const std::lock_guard lock(m_mutex);
    return m_environment;
}

std::string SettingXML::GetTagData(std::string_view tag) const {
    const std::lock_guard lock(m_mutex);
    return ValueOf(m_values, tag);
}

std::string SettingXML::getDefaultSetting(std::string_view tag) const {
    const morva::FileUtils& files = *morva::FileUtils::getInstance();
    const std::string writableCopy = files.getWritablePath() + kEditionIdFile;
    const std::string text = files.getStringFromFile(files.isFileExist(writableCopy) ? writableCopy : kEditionIdFile);
    tinyxml2::XMLDocument document;
    return ValueOf(ValuesOf(ParseRoot(document, text)), tag);
}

bool SettingXML::copyDefaultSetting(std::optional<std::string_view> text) const {
    tinyxml2::XMLDocument document;
    if (!text || !ParseRoot(document, *text)) {
        return false;
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    morva::FileUtils& files = *morva::FileUtils::getInstance();
    return files.writeFile(files.getWritablePath() + kEditionIdFile, printer.CStr());
}

}  // namespace Tavrin
