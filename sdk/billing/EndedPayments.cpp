#include "sdk/billing/EndedPayments.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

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

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

std::string_view NameOf(const json::Value::Member& member) {
    return {member.name.GetString(), member.name.GetStringLength()};
}

// Nesting is bounded by json::Parse, which every payment and record passes.
void WriteSorted(const json::Value& value, Writer& writer) {
    if (value.IsObject()) {
        std::vector<const json::Value::Member*> members;
        for (const json::Value::Member& member : json::Members(value)) {
            members.push_back(&member);
        }
        std::ranges::stable_sort(members, {}, [](const auto* member) { return NameOf(*member); });
        writer.StartObject();
        for (const json::Value::Member* member : members) {
            writer.Key(member->name.GetString(), member->name.GetStringLength());
            WriteSorted(member->value, writer);
        }
        writer.EndObject();
    } else if (value.IsArray()) {
        writer.StartArray();
        for (const json::Value& element : json::Elements(value)) {
            WriteSorted(element, writer);
        }
        writer.EndArray();
    } else {
        value.Accept(writer);
    }
}

}  // namespace

std::string CanonicalPayment(const json::Value& payment) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    WriteSorted(payment, writer);
    return {buffer.GetString(), buffer.GetSize()};
}

std::string OwnPurchaseId(const json::Value& payment) {
    constexpr std::size_t kDigits = 16;
    return "payment-" + morva::sha256Hex(CanonicalPayment(payment)).substr(0, kDigits);
}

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

bool EndedPayments::contains(const json::Value& payment) const {
    const auto has = [&](const std::string& text) {
        return std::ranges::find(m_digests, morva::sha256Hex(text)) != m_digests.end();
    };
    return has(CanonicalPayment(payment)) || has(json::Write(payment));
}

bool EndedPayments::add(const json::Value& payment) {
    if (contains(payment)) {
        return true;
    }
    std::string digest = morva::sha256Hex(CanonicalPayment(payment));
    m_digests.push_back(std::move(digest));
    while (m_digests.size() > m_limit) {
        m_digests.pop_front();
    }
    return OrbekStorage::userDefaultSave(
        kStorageKey, [text = ArrayText(m_digests)] { return text; }, Durability::Synced);
}

}  // namespace orbeksdk31
