#include "desktop/servers/ClientSettings.h"

#include <filesystem>
#include <stdexcept>

#include <tinyxml2.h>

#include "Tavrin/device/Environment.h"
#include "Tavrin/device/SettingXML.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/ReadBounds.h"

namespace desktop {
namespace {

// Past the search paths, which would find the copy of an earlier run. An edition without a file has the main one's.
std::string ReadPackedSettings() {
    const morva::FileUtils& files = *morva::FileUtils::getInstance();
    for (const std::string& name : {Tavrin::SETTING_FILE, std::string(Tavrin::kMainSettingFile)}) {
        for (const std::string& root : files.getResourceRoots()) {
            if (const auto text =
                    files.readFile(std::filesystem::absolute(root) / name, morva::contentBound("a settings file"))) {
                return *text;
            }
        }
    }
    std::string folders;
    for (const std::string& root : files.getResourceRoots()) {
        folders += (folders.empty() ? "" : ", ") + root;
    }
    throw std::runtime_error("cannot read the packed " + Tavrin::SETTING_FILE + ": it is not there in " + folders);
}

}  // namespace

void ClientSettings::Give() const {
    Tavrin::Environment::SetSettingRes();
    tinyxml2::XMLDocument document;
    if (document.Parse(ReadPackedSettings().c_str()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        throw std::runtime_error("cannot read the packed " + Tavrin::SETTING_FILE + ": " + document.ErrorStr());
    }
    Tavrin::SettingSections sections;
    for (const auto* section = document.RootElement()->FirstChildElement(); section;
         section = section->NextSiblingElement()) {
        auto& values = sections[section->Name()];
        for (const auto& [tag, value] : m_supplied) {
            if (!section->FirstChildElement(tag.c_str())) {
                values[tag] = value;
            }
        }
        for (const auto& [tag, value] : m_overridden) {
            values[tag] = value;
        }
    }
    Tavrin::SetProcessSettings(std::move(sections));
}

}  // namespace desktop
