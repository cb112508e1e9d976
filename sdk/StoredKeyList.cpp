#include "sdk/StoredKeyList.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/json/Json.h"
#include "sdk/BackendLogFormat.h"
#include "sdk/DeviceInfoUtil.h"
#include "sdk/OrbekStorage.h"

namespace orbeksdk31 {
namespace {

// A key under which no record lies: the Java side's order id or, failing that, one of our own.
std::string MakeKey(const std::string& suffix) {
    static std::atomic<std::uint64_t> serial;
    const std::string device = DeviceInfoUtil::deviceUniqueIdentifier();
    const std::int64_t now = BackendLogFormat::getDateTime();
    std::string key = OrbekStorage::generateOrderID(device, now, suffix);
    while (key.empty() || !OrbekStorage::load(key).empty()) {
        key = device + "-" + std::to_string(now) + "-" + suffix + "-" + std::to_string(++serial);
    }
    return key;
}

std::string ElementOf(const std::string& key) {
    return "," + json::Write(json::Value(key.data(), static_cast<rapidjson::SizeType>(key.size())));
}

}  // namespace

StoredKeyList::StoredKeyList(std::string name) : m_name(std::move(name)) {
    initKey();
}

std::string StoredKeyList::store(const std::string& record, const std::string& keySuffix) {
    std::string key = MakeKey(keySuffix);
    OrbekStorage::save(key, record);
    addKey(key);
    return key;
}

// By value, because the caller's text may be the very element that goes.
void StoredKeyList::discard(std::string key) {
    removeKey(key);
    OrbekStorage::remove(key);
}

void StoredKeyList::discardOldest() {
    OrbekStorage::remove(removeFirstKey());
}

void StoredKeyList::removeKey(const std::string& key) {
    const auto found = std::ranges::find(m_keys, key);
    if (found == m_keys.end()) {
        return;
    }
    std::size_t offset = 0;
    std::for_each(m_keys.begin(), found, [&](const std::string& older) { offset += ElementOf(older).size(); });
    m_elements.erase(offset, ElementOf(key).size());
    m_keys.erase(found);
    saveKey();
}

void StoredKeyList::initKey() {
    const std::optional<json::Document> stored = json::Parse(OrbekStorage::userDefaultLoad(m_name));
    if (!stored) {
        return;
    }
    for (const json::Value& element : json::Elements(*stored)) {
        if (element.IsString()) {
            m_elements += ElementOf(m_keys.emplace_back(json::TextOr(element, "")));
        }
    }
}

void StoredKeyList::saveKey() const {
    std::string array = (m_keys.empty() ? "," : m_elements) + "]";
    array.front() = '[';
    OrbekStorage::userDefaultSave(m_name, array);
}

void StoredKeyList::addKey(const std::string& key) {
    m_keys.push_back(key);
    m_elements += ElementOf(key);
    saveKey();
}

std::string StoredKeyList::removeFirstKey() {
    std::string key = m_keys.front();
    removeKey(key);
    return key;
}

}  // namespace orbeksdk31
