#include "sdk/billing/EndedPayments.h"

#include <algorithm>

#include "platform/crypto/Digest.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/json/Json.h"
#include "sdk/OrbekStorage.h"
#include "sdk/SdkSettings.h"

namespace orbeksdk31 {
namespace {

constexpr char kStorageKey[] = "OrbekOnlineBilling.EndedPayments";
constexpr std::int64_t kDefaultLimit = 1024;
constexpr std::int64_t kMostLimit = 1 << 20;

std::string ArrayText(const std::deque<std::string>& digests) {
    json::Document array(rapidjson::kArrayType);
    for (const std::string& digest : digests) {
        array.PushBack(rapidjson::StringRef(digest), array.GetAllocator());
    }
    return json::Write(array);
}

}  // namespace

EndedPayments::EndedPayments()
    : m_limit(static_cast<std::size_t>(morva::Settings::number(kEndedPaymentsSetting, kDefaultLimit, kMostLimit))) {
    const std::string text = OrbekStorage::userDefaultLoad(kStorageKey);
    const std::optional<json::Document> stored = json::Parse(text);
    if (!stored || !stored->IsArray()) {
        if (!text.empty()) {
            morva::log(
                "cannot read the ended payments under %s: they are no JSON array; a store's repeat of one is "
                "taken as a new payment",
                kStorageKey);
        }
        return;
    }
    for (const json::Value& element : json::Elements(*stored)) {
        if (element.IsString()) {
            m_digests.push_back(json::TextOr(element, ""));
        }
    }
    while (m_digests.size() > m_limit) {
        m_digests.pop_front();
    }
}

bool EndedPayments::contains(const std::string& payment) const {
    return std::ranges::find(m_digests, morva::sha256Hex(payment)) != m_digests.end();
}

bool EndedPayments::add(const std::string& payment) {
    std::string digest = morva::sha256Hex(payment);
    if (std::ranges::find(m_digests, digest) != m_digests.end()) {
        return true;
    }
    m_digests.push_back(std::move(digest));
    while (m_digests.size() > m_limit) {
        m_digests.pop_front();
    }
    return OrbekStorage::userDefaultSave(
        kStorageKey, [text = ArrayText(m_digests)] { return text; }, Durability::Synced);
}

}  // namespace orbeksdk31
