#include "desktop/servers/SettingsFile.h"

#include <filesystem>
#include <stdexcept>

#include <tinyxml2.h>

#include "Tavrin/device/Environment.h"
#include "platform/engine/FileUtils.h"

namespace desktop {
namespace {

// Past the search paths, which would find the copy of an earlier run. An edition without a file has the main one's.
std::string ReadPackedSettings() {
    const morva::FileUtils& files = *morva::FileUtils::getInstance();
    for (const std::string& name : {Tavrin::SETTING_FILE, std::string(Tavrin::kMainSettingFile)}) {
        for (const std::string& root : files.getResourceRoots()) {
            if (const auto text = files.readFile(std::filesystem::absolute(root) / name)) {
                return *text;
            }
        }
    }
    return {};
}

// It goes first, because of two elements with one name the first counts.
void Prepend(tinyxml2::XMLElement& section, const std::string& tag, const std::string& value) {
    tinyxml2::XMLElement* element = section.GetDocument()->NewElement(tag.c_str());
    element->SetText(value.c_str());
    section.InsertFirstChild(element);
}

}  // namespace

void SettingsFile::Write() const {
    Tavrin::Environment::SetSettingRes();
    tinyxml2::XMLDocument document;
    if (document.Parse(ReadPackedSettings().c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        throw std::runtime_error("cannot read the packed " + Tavrin::SETTING_FILE + ": " + document.ErrorStr());
    }
    for (auto* section = document.RootElement()->FirstChildElement(); section;
         section = section->NextSiblingElement()) {
        for (const auto& [tag, value] : m_supplied) {
            if (!section->FirstChildElement(tag.c_str())) {
                Prepend(*section, tag, value);
            }
        }
        for (const auto& [tag, value] : m_overridden) {
            Prepend(*section, tag, value);
        }
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);

    morva::FileUtils& files = *morva::FileUtils::getInstance();
    const std::filesystem::path path = files.getWritablePath() + Tavrin::SETTING_FILE;
    if (!files.createDirectory(path.parent_path()) || !files.writeFile(path, printer.CStr())) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace desktop
