#include "sdk/billing/ReceiptStorage.h"

#include <algorithm>
#include <iterator>
#include <ranges>

#include "sdk/OrbekSDK.h"
#include "sdk/OrbekStorage.h"

namespace orbeksdk31 {
namespace {

bool AwaitsPayment(const std::string& text, const std::string& payId) {
    const std::optional<json::Document> record = json::Parse(text);
    return record && json::Member(*record, "pay_id").IsString() && json::TextOr(*record, "pay_id", "") == payId &&
           json::TextOr(*record, "State", "") == kOrderCreated;
}

}  // namespace

std::string ReceiptStorage::storeReceipt(const std::string& record) {
    const auto backendLog = OrbekSDK::currentBackendLog();
    const std::string channel = backendLog ? backendLog->getInitialInfo().channel : "";
    const std::lock_guard lock(m_mutex);
    return m_list.store(record, channel);
}

void ReceiptStorage::removeKey(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    m_list.removeKey(key);
}

void ReceiptStorage::discard(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    m_list.discard(key);
}

std::size_t ReceiptStorage::count() const {
    const std::lock_guard lock(m_mutex);
    return m_list.keys().size();
}

std::string ReceiptStorage::getStorageKey() const {
    const std::lock_guard lock(m_mutex);
    const auto& keys = m_list.keys();
    if (std::ranges::find(keys, m_offered) != keys.end()) {
        return m_offered;
    }
    return keys.empty() ? "" : keys.front();
}

std::string ReceiptStorage::nextStorageKey() {
    const std::lock_guard lock(m_mutex);
    const auto& keys = m_list.keys();
    std::erase_if(m_passed, [&](const std::string& key) { return std::ranges::find(keys, key) == keys.end(); });
    auto next = std::ranges::find_if(keys, [&](const std::string& key) { return !m_passed.contains(key); });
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

std::string ReceiptStorage::findKey(const std::function<bool(const json::Value& record)>& matches) const {
    const std::lock_guard lock(m_mutex);
    const auto found = std::ranges::find_if(m_list.keys(), [&](const std::string& key) {
        const std::optional<json::Document> record = json::Parse(OrbekStorage::load(key));
        return record && matches(*record);
    });
    return found == m_list.keys().end() ? "" : *found;
}

std::vector<std::string> ReceiptStorage::findKeys(const std::function<bool(const json::Value& record)>& matches) const {
    const std::lock_guard lock(m_mutex);
    std::vector<std::string> found;
    std::ranges::copy_if(m_list.keys(), std::back_inserter(found), [&](const std::string& key) {
        const std::optional<json::Document> record = json::Parse(OrbekStorage::load(key));
        return record && matches(*record);
    });
    return found;
}

std::string ReceiptStorage::findNewestKey(const std::function<bool(const json::Value& record)>& matches) const {
    const std::lock_guard lock(m_mutex);
    const auto newestFirst = m_list.keys() | std::views::reverse;
    const auto found = std::ranges::find_if(newestFirst, [&](const std::string& key) {
        const std::optional<json::Document> record = json::Parse(OrbekStorage::load(key));
        return record && matches(*record);
    });
    return found == newestFirst.end() ? "" : *found;
}

std::string ReceiptStorage::getLastOrderKey(const std::string& payId) {
    const std::lock_guard lock(m_mutex);
    for (const std::string& key : std::deque<std::string>(m_list.keys())) {
        const std::string record = OrbekStorage::load(key);
        if (record.empty() && OrbekStorage::hasDatabase()) {
            m_list.discard(key);
        } else if (AwaitsPayment(record, payId)) {
            return key;
        }
    }
    return {};
}

bool ReceiptStorage::awaitsPayment(const std::string& key, const std::string& payId) const {
    const std::lock_guard lock(m_mutex);
    return std::ranges::find(m_list.keys(), key) != m_list.keys().end() &&
           AwaitsPayment(OrbekStorage::load(key), payId);
}

}  // namespace orbeksdk31
