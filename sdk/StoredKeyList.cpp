/*
 * Keeps a list of keys in memory and mirrors it in the user defaults, while the records lie in the
 * database. The constructor reads the stored list once; each later change is made to the memory
 * copy under its mutex and then passed to saveKey(), which is called with that mutex free. A
 * discarded record loses its key first, so a break between the two steps leaves a stray record and
 * not a key that leads nowhere.
 */
#include "sdk/StoredKeyList.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/json/Json.h"
#include "sdk/BackendLogFormat.h"
#include "sdk/Callback.h"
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
    // A candidate counts as free when it loads as empty text. Otherwise the counter, which all
    // lists share, changes the key on each turn: device d, time 5 and suffix s give d-5-s-1, then
    // d-5-s-2.
    while (key.empty() || !OrbekStorage::load(key).empty()) {
        key.assign(device).append("-").append(std::to_string(now)).append("-").append(suffix).append("-");
        key.append(std::to_string(++serial));
    }
    return key;
}

std::string ArrayText(const std::deque<std::string>& keys) {
    json::Document array(rapidjson::kArrayType);
    for (const std::string& key : keys) {
        // StringRef copies nothing, so `keys` must stay unchanged until the array has been written
        // out.
        array.PushBack(rapidjson::StringRef(key), array.GetAllocator());
    }
    return json::Write(array);
}

}  // namespace

StoredKeyList::StoredKeyList(std::string name, Durability durability)
    : m_name(std::move(name)), m_durability(durability) {
    initKey();
}

// A write that fails waits in the storage for its next flush, so the record's is taken back by a removal: else it would
// be written later with no key that leads to it.
std::string StoredKeyList::store(const std::string& record, const std::string& keySuffix, std::string* cause) {
    std::string key = MakeKey(keySuffix);
    const char* failure = nullptr;
    if (!OrbekStorage::save(key, record, m_durability)) {
        failure = "its record cannot be written";
    } else if (!addKey(key)) {
        // addKey() leaves the key in the memory list even when its save fails, so it has to be
        // taken out again.
        removeKey(key);
        failure = "its key cannot be added to the list";
    }
    if (failure) {
        OrbekStorage::remove(key, m_durability);
        if (cause) {
            *cause = failure;
        }
        return {};
    }
    return key;
}

void StoredKeyList::adopt(const std::vector<std::string>& keys) {
    {
        const std::lock_guard lock(m_list->mutex);
        m_list->keys.insert(m_list->keys.end(), keys.begin(), keys.end());
    }
    saveKey();
}

void StoredKeyList::clear() {
    {
        const std::lock_guard lock(m_list->mutex);
        m_list->keys.clear();
    }
    saveKey();
}

// By value, because the caller's text may be the very element that goes.
void StoredKeyList::discard(std::string key) {  // NOLINT(performance-unnecessary-value-param)
    removeKey(key);
    OrbekStorage::remove(key, m_durability);
}

std::string StoredKeyList::discardOldest() {
    std::string key = removeFirstKey();
    OrbekStorage::remove(key, m_durability);
    return key;
}

void StoredKeyList::removeKey(const std::string& key) {
    std::unique_lock lock(m_list->mutex);
    if (const auto found = std::ranges::find(m_list->keys, key); found != m_list->keys.end()) {
        m_list->keys.erase(found);
        // The callback that saveKey() hands to the storage locks this same mutex.
        lock.unlock();
        saveKey();
    }
}

void StoredKeyList::initKey() {
    const std::optional<json::Document> stored = json::Parse(OrbekStorage::userDefaultLoad(m_name));
    if (!stored) {
        return;
    }
    // Elements that are not strings are skipped: ["a",5,"b"] loads as a, b. No lock is needed,
    // because the storage first gets hold of the list in saveKey().
    for (const json::Value& element : json::Elements(*stored)) {
        if (element.IsString()) {
            m_list->keys.push_back(json::TextOr(element, ""));
        }
    }
}

bool StoredKeyList::saveKey() const {
    // The text is made from the keys present when the callback runs, not from those at the time of
    // this call.
    return OrbekStorage::userDefaultSave(
        m_name, [list = m_list] { return ArrayText(CopyUnder(list->mutex, list->keys)); }, m_durability);
}

bool StoredKeyList::addKey(const std::string& key) {
    {
        const std::lock_guard lock(m_list->mutex);
        m_list->keys.push_back(key);
    }
    return saveKey();
}

std::string StoredKeyList::removeFirstKey() {
    // A copy, since removeKey() erases the element that a reference would name.
    std::string key = keys().front();
    removeKey(key);
    return key;
}

}  // namespace orbeksdk31
