/*
 * Holds the settings of one environment, taken from the section of that name in an XML text, and
 * reads and writes a separate edition file of default values. LoadSetting parses the section, lays
 * the process-wide settings over it and then swaps the result in under the object's mutex, from
 * which GetTagData answers. The process-wide settings have a mutex of their own and must be set
 * before the load they are to affect.
 */
#include "Tavrin/device/SettingXML.h"

#include <tinyxml2.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"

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
        // GetText is null for an element without leading text, which is stored as an empty string.
        values.try_emplace(child->Name(), child->GetText() ? child->GetText() : "");
    }
    return values;
}

std::mutex g_processMutex;
SettingSections g_processSettings;  // under g_processMutex

// Process settings win over the file and may add tags it lacks: a file with a=1 and process
// settings a=2, b=3 give a=2, b=3.
void PutProcessSettings(const std::string& section, Values& values) {
    const std::lock_guard lock(g_processMutex);
    if (const auto own = g_processSettings.find(section); own != g_processSettings.end()) {
        for (const auto& [tag, value] : own->second) {
            values.insert_or_assign(tag, value);
        }
    }
}

// A missing tag and an empty value look the same to the caller.
std::string ValueOf(const Values& values, std::string_view tag) {
    const auto found = values.find(tag);
    return found == values.end() ? std::string() : found->second;
}

}  // namespace

// Returns an empty string when the text is usable, otherwise a phrase that completes a message
// about it. An empty environment name skips the check for its section.
std::string SettingXML::FaultOf(std::string_view text, std::string_view environment) {
    if (text.empty()) {
        return "it is empty";
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        return "it is no XML document: " + std::string(tinyxml2::XMLDocument::ErrorIDToName(document.ErrorID())) +
               " at line " + std::to_string(document.ErrorLineNum());
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) {
        return "it is no XML document: it has no element";
    }
    // The view need not end in a null character, which the C string parameter requires, hence the
    // copy.
    if (!environment.empty() && !root->FirstChildElement(std::string(environment).c_str())) {
        return "it has no section for the environment \"" + std::string(environment) + "\"";
    }
    return "";
}

void SettingXML::LoadSetting(std::string_view text, const std::string& environment) {
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root = ParseRoot(document, text);
    const tinyxml2::XMLElement* section = root ? root->FirstChildElement(environment.c_str()) : nullptr;

    // Parsing and merging are done before m_mutex is taken, so readers wait only for the swap and
    // the two mutexes are not held together.
    Values values = ValuesOf(section);
    if (section) {
        PutProcessSettings(environment, values);
    }
    const std::lock_guard lock(m_mutex);
    // Without the section the values become empty, while m_environment keeps its former name.
    m_values = std::move(values);
    if (section) {
        m_environment = environment;
    }
}

// Replaces the sections as a whole. Objects already loaded keep their values until their next
// LoadSetting.
void SetProcessSettings(SettingSections sections) {
    const std::lock_guard lock(g_processMutex);
    g_processSettings = std::move(sections);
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
    // A copy in the writable folder comes before the one found by the bare name. The file is read
    // again at each call, so a new copy counts at once.
    const std::string text = files.getStringFromFile(files.isFileExist(writableCopy) ? writableCopy : kEditionIdFile,
                                                     morva::contentBound("an edition file"));
    tinyxml2::XMLDocument document;
    return ValueOf(ValuesOf(ParseRoot(document, text)), tag);
}

bool SettingXML::copyDefaultSetting(std::optional<std::string_view> text) const {
    tinyxml2::XMLDocument document;
    // Text that does not parse, or has no root element, is refused before the existing copy is
    // touched.
    if (!text || !ParseRoot(document, *text)) {
        return false;
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    morva::FileUtils& files = *morva::FileUtils::getInstance();
    const std::string path = files.getWritablePath() + kEditionIdFile;
    // The folder has to exist before the write, and the write is not tried when creating it fails.
    return files.createDirectory(path.substr(0, path.rfind('/'))) && files.writeFile(path, printer.CStr());
}

}  // namespace Tavrin
