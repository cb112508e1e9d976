/*
 * Keeps texts in a map and mirrors the map to one JSON file. Look-ups and changes take the mutex
 * and then call load(), which reads the file only when its path is not the loaded one; a change
 * goes on to save(), which rewrites the whole file. m_unsaved marks changes that are in memory
 * alone, and m_mayReplace holds save() back from a file that must stay. The private methods do not
 * lock, so their caller must hold the mutex.
 */
#include "platform/engine/UserDefault.h"

#include <utility>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/SetAside.h"
#include "platform/json/Json.h"

namespace morva {

UserDefault* UserDefault::getInstance() {
    // Never destroyed: other objects still save their values while the process exits.
    static UserDefault* const instance = new UserDefault;
    return instance;
}

void UserDefault::destroyInstance() {
    UserDefault* store = getInstance();
    // flush() locks the same mutex, which is not recursive, so it must return before the lock
    // below is taken.
    store->flush();
    const std::lock_guard lock(store->m_mutex);
    store->m_loadedPath.clear();
    store->m_failedRead.clear();
}

std::string UserDefault::getFilePath() {
    return FileUtils::getInstance()->getWritablePath() + "UserValues.json";
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& fallback) {
    const std::lock_guard lock(m_mutex);
    if (!load()) {
        return fallback;
    }
    const auto found = m_values.find(key);
    return found == m_values.end() ? fallback : found->second;
}

bool UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    const std::lock_guard lock(m_mutex);
    if (!load()) {
        return false;
    }
    m_values[key] = value;
    save();
    return !m_unsaved;
}

bool UserDefault::deleteValueForKey(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    if (!load()) {
        return false;
    }
    // Erasing an absent key writes nothing, yet the result is still false while an earlier change
    // waits to be saved.
    if (m_values.erase(key) > 0) {
        save();
    }
    return !m_unsaved;
}

void UserDefault::flush() {
    const std::lock_guard lock(m_mutex);
    if (m_unsaved) {
        save();
    }
}

bool UserDefault::load() {
    // Asked for at each use, so that another writable folder makes the store start over with that
    // folder's file.
    const std::string path = getFilePath();
    if (path == m_loadedPath) {
        return true;
    }
    m_values.clear();
    m_unsaved = false;
    m_mayReplace = true;

    const OwnFile file = readOwnFile(path, userValuesLimit());
    if (file.state == OwnFileState::Failed) {
        // That moment's error: the file may be whole, so it is neither set aside nor replaced. Said once while the
        // same cause lasts, as every use reads again.
        if (std::string failed = path + '\n' + file.cause; failed != m_failedRead) {
            log("cannot read %s: %s; it stays where it is, and is read again at the next use", path.c_str(),
                file.cause.c_str());
            m_failedRead = std::move(failed);
        }
        m_loadedPath.clear();
        return false;
    }
    m_failedRead.clear();
    // Set whatever the state, so that a file which gives no values still counts as loaded and is
    // not read at every use.
    m_loadedPath = path;
    if (isSpoiled(file.state)) {
        setAside(path, file.cause);
    } else if (file.state == OwnFileState::Whole) {
        takeValues(path, file.bytes);
    }
    return true;
}

void UserDefault::takeValues(const std::string& path, const std::string& text) {
    std::string fault;
    const auto document = json::Parse(text, fault);
    if (!document || !document->IsObject()) {
        setAside(path, document ? "it is not a JSON object" : fault);
        return;
    }
    std::string others;
    for (const auto& member : document->GetObject()) {
        const std::string key = json::TextOr(member.name, "");
        if (member.value.IsString()) {
            m_values[key] = json::TextOr(member.value, "");
        } else {
            others += (others.empty() ? "" : ", ") + key;
        }
    }
    // From {"a": "x", "b": 3} only "a" enters the map. As save() writes the map alone, "b" would
    // be lost without the copy.
    if (!others.empty()) {
        keepCopy(path, text, "the values of " + others + " are not texts, and are left out");
    }
}

void UserDefault::setAside(const std::string& path, const std::string& cause) {
    // What cannot be moved away is not replaced either: the values then live in memory alone.
    m_mayReplace = morva::setAside(path, cause);
}

void UserDefault::keepCopy(const std::string& path, const std::string& text, const std::string& cause) {
    const std::string copy = setAsideName(path);
    log("cannot read all of %s: %s; the file is kept as %s", path.c_str(), cause.c_str(), copy.c_str());
    // If the copy cannot be written, the original may not be replaced, and later changes stay in
    // memory.
    m_mayReplace = FileUtils::getInstance()->writeFile(copy, text);
}

void UserDefault::save() {
    if (!m_mayReplace) {
        m_unsaved = true;
        return;
    }
    json::Document document(rapidjson::kObjectType);
    for (const auto& [key, value] : m_values) {
        // StringRef borrows the characters of m_values, so the map must not change until the
        // document has been written out.
        document.AddMember(rapidjson::StringRef(key), rapidjson::StringRef(value), document.GetAllocator());
    }
    m_unsaved = !FileUtils::getInstance()->writeFile(m_loadedPath, json::Write(document));
}

}  // namespace morva
