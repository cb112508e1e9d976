/*
 * Keeps the records of unfinished orders behind one mutex: a list of keys, ordered by age, and a
 * cache of their parsed records that fills as look-ups need it. A write goes to the storage first
 * and to the cache after it, so that look-ups answer from what was stored. Look-ups walk the list
 * and not the cache, so a record counts only while its key is listed. The receipt pass steps
 * through the list with nextStorageKey(), and getStorageKey() then tells where it stands.
 */
#include "sdk/billing/ReceiptStorage.h"

#include <algorithm>
#include <iterator>
#include <ranges>

#include "sdk/OrbekSDK.h"
#include "sdk/OrbekStorage.h"
#include "sdk/billing/EndedPayments.h"

namespace orbeksdk31 {
namespace {

bool AwaitsPayment(const json::Value& record, const std::string& payId) {
    // Without the type check, a record that lacks "pay_id" would be compared by the fallback text
    // and could match a product it does not name.
    return json::Member(record, "pay_id").IsString() && json::TextOr(record, "pay_id", "") == payId &&
           json::TextOr(record, "State", "") == kOrderCreated;
}

}  // namespace

// The caller holds m_mutex. An entry read before the database was open is not settled, so it is
// loaded again at each look-up until one read can be relied on. The reference outlasts insertions
// of other keys, but not the erasure of its own.
const ReceiptStorage::Entry& ReceiptStorage::entryOf(const std::string& key) const {
    const auto found = m_entries.find(key);
    if (found != m_entries.end() && found->second.settled) {
        return found->second;
    }
    note(key, OrbekStorage::load(key));
    return m_entries.at(key);
}

void ReceiptStorage::note(const std::string& key, const std::string& record) const {
    // Text that is no JSON gives a null record with isEmpty false, so getLastOrderKey() passes
    // over such a key without discarding it.
    Entry entry{.record = json::Parse(record).value_or(json::Document()),
                .isEmpty = record.empty(),
                .settled = OrbekStorage::hasDatabase()};
    if (const json::Value* payment = json::Find(entry.record, "pay_data")) {
        entry.payment = CanonicalPayment(*payment);
    }
    m_entries.insert_or_assign(key, std::move(entry));
}

std::string ReceiptStorage::storeReceipt(const std::string& record) {
    const auto backendLog = OrbekSDK::currentBackendLog();
    const std::string channel = backendLog ? backendLog->getInitialInfo().channel : "";
    const std::lock_guard lock(m_mutex);
    std::string key = m_list.store(record, channel);
    if (!key.empty()) {
        note(key, record);
    }
    return key;
}

bool ReceiptStorage::save(const std::string& key, const std::string& record) {
    const std::lock_guard lock(m_mutex);
    const bool saved = OrbekStorage::save(key, record, Durability::Synced);
    if (saved) {
        note(key, record);
    } else {
        m_entries.erase(key);  // read again: the storage may hold either
    }
    return saved;
}

void ReceiptStorage::removeKey(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    m_list.removeKey(key);
    m_entries.erase(key);
}

void ReceiptStorage::discard(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    m_list.discard(key);
    m_entries.erase(key);
}

std::size_t ReceiptStorage::count() const {
    const std::lock_guard lock(m_mutex);
    return m_list.keys().size();
}

std::string ReceiptStorage::getStorageKey() const {
    const std::lock_guard lock(m_mutex);
    const auto& keys = m_list.keys();
    // The key may have left the list since the pass came to it.
    if (std::ranges::find(keys, m_offered) != keys.end()) {
        return m_offered;
    }
    return keys.empty() ? "" : keys.front();
}

// With the keys A, B and C, successive calls answer A, B, C and then A again. A key D stored after
// B's turn stands last and is still reached in the same round, after C.
std::string ReceiptStorage::nextStorageKey() {
    const std::lock_guard lock(m_mutex);
    const auto& keys = m_list.keys();
    // Keys that are no longer listed are forgotten, which keeps the set from growing with each
    // finished order.
    std::erase_if(m_passed, [&](const std::string& key) { return std::ranges::find(keys, key) == keys.end(); });
    auto next = std::ranges::find_if(keys, [&](const std::string& key) { return !m_passed.contains(key); });
    // Either each key has had its turn or the list is empty; in the second case begin() is end()
    // again, which the next lines allow for.
    if (next == keys.end()) {
        m_passed.clear();
        next = keys.begin();
    }
    m_offered = next != keys.end() ? *next : "";
    if (next != keys.end()) {
        m_passed.insert(m_offered);
    }
    return m_offered;
}

// The predicate runs with the mutex held, so it must not call back into this object: std::mutex
// does not lock twice on one thread. Null records are held back from it.
std::string ReceiptStorage::findKey(const std::function<bool(const json::Value& record)>& matches) const {
    const std::lock_guard lock(m_mutex);
    const auto found = std::ranges::find_if(m_list.keys(), [&](const std::string& key) {
        const json::Value& record = entryOf(key).record;
        return !record.IsNull() && matches(record);
    });
    return found == m_list.keys().end() ? "" : *found;
}

std::vector<std::string> ReceiptStorage::findKeys(const std::function<bool(const json::Value& record)>& matches) const {
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> found;
    std::ranges::copy_if(m_list.keys(), std::back_inserter(found), [&](const std::string& key) {
        const json::Value& record = entryOf(key).record;
        return !record.IsNull() && matches(record);
    });
    return found;
}

std::string ReceiptStorage::findNewestKey(const std::function<bool(const json::Value& record)>& matches) const {
    const std::lock_guard lock(m_mutex);
    const auto newestFirst = m_list.keys() | std::views::reverse;
    const auto found = std::ranges::find_if(newestFirst, [&](const std::string& key) {
        const json::Value& record = entryOf(key).record;
        return !record.IsNull() && matches(record);
    });
    return found == newestFirst.end() ? "" : *found;
}

std::string ReceiptStorage::getLastOrderKey(const std::string& payId) {
    const std::lock_guard lock(m_mutex);
    // The loop runs over a copy, because discard() changes the list and `key` must stay valid
    // after it.
    for (const std::string& key : std::deque<std::string>(m_list.keys())) {
        const Entry& entry = entryOf(key);
        // While the database is closed each record looks empty; without the settled check, this
        // would delete orders that are still waiting.
        if (entry.isEmpty && entry.settled) {
            m_list.discard(key);
            m_entries.erase(key);
        } else if (AwaitsPayment(entry.record, payId)) {
            return key;
        }
    }
    return {};
}

bool ReceiptStorage::awaitsPayment(const std::string& key, const std::string& payId) const {
    const std::lock_guard lock(m_mutex);
    // The list is searched first, so that an unlisted key is neither loaded nor cached.
    return std::ranges::find(m_list.keys(), key) != m_list.keys().end() && AwaitsPayment(entryOf(key).record, payId);
}

// An entry without "pay_data" holds an empty text, so the argument must be the text of a real
// payment, or it would match all such entries.
std::vector<std::string> ReceiptStorage::keysHolding(const std::string& payment) const {
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> found;
    std::ranges::copy_if(m_list.keys(), std::back_inserter(found),
                         [&](const std::string& key) { return entryOf(key).payment == payment; });
    return found;
}

std::size_t ReceiptStorage::countOwnRecords() const {
    const std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::ranges::count_if(m_list.keys(), [&](const std::string& key) {
        const json::Value& record = entryOf(key).record;
        return record.IsObject() && !json::Has(record, "CreateTime");
    }));
}

}  // namespace orbeksdk31
