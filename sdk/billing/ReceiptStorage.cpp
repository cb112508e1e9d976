#include "sdk/billing/ReceiptStorage.h"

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
    return m_list.keys().empty() ? "" : m_list.keys().front();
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

}  // namespace orbeksdk31
