#include "platform/engine/UserDefault.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/json/Json.h"

namespace morva {

UserDefault* UserDefault::getInstance() {
    // Never destroyed: other objects still save their values while the process exits.
    static UserDefault* const instance = new UserDefault;
    return instance;
}

void UserDefault::destroyInstance() {
    UserDefault* store = getInstance();
    store->flush();
    const std::lock_guard lock(store->m_mutex);
    store->m_loadedPath.clear();
}

std::string UserDefault::getFilePath() {
    return FileUtils::getInstance()->getWritablePath() + "UserValues.json";
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& fallback) {
    const std::lock_guard lock(m_mutex);
    load();
    const auto found = m_values.find(key);
    return found == m_values.end() ? fallback : found->second;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    const std::lock_guard lock(m_mutex);
    load();
    m_values[key] = value;
    save();
}

void UserDefault::deleteValueForKey(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    load();
    if (m_values.erase(key) > 0) {
        save();
    }
}

void UserDefault::flush() {
    const std::lock_guard lock(m_mutex);
    if (m_unsaved) {
        save();
    }
}

void UserDefault::load() {
    const std::string path = getFilePath();
    if (path == m_loadedPath) {
        return;
    }
    m_loadedPath = path;
    m_values.clear();
    m_unsaved = false;

    const auto text = FileUtils::getInstance()->readFile(path);
    if (!text) {
        return;
    }
    const auto document = json::Parse(*text);
    if (!document || !document->IsObject()) {
        log("cannot read %s: it is not a JSON object, and is set aside as .damaged", path.c_str());
        FileUtils::getInstance()->renameFile(path, path + ".damaged");
        return;
    }
    for (const auto& member : document->GetObject()) {
        m_values[json::TextOr(member.name, "")] = json::TextOr(member.value, "");
    }
}

void UserDefault::save() {
    json::Document document(rapidjson::kObjectType);
    for (const auto& [key, value] : m_values) {
        document.AddMember(rapidjson::StringRef(key), rapidjson::StringRef(value), document.GetAllocator());
    }
    m_unsaved = !FileUtils::getInstance()->writeFile(m_loadedPath, json::Write(document));
}

}  // namespace morva
