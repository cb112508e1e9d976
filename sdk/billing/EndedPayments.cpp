#include "sdk/billing/EndedPayments.h"

#include <algorithm>
#include <cmath>
#include <optional>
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

// Whether two texts of one payment are one: earlier versions kept numbers in their form (1 and 1.0 were two payments)
// and duplicate members, whose digests must still be known.
enum class Form { Canonical, Earlier };

// Whether the number is a whole one that a signed 64-bit integer holds exactly, and which.
std::optional<std::int64_t> WholeNumber(const json::Value& value) {
    constexpr double kBound = 9223372036854775808.0;  // 2^63
    if (!value.IsDouble()) {
        return std::nullopt;
    }
    const double number = value.GetDouble();
    if (std::trunc(number) != number || number < -kBound || number >= kBound) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(number);
}

// Nesting is bounded by json::Parse, which every payment and record passes.
void WriteSorted(const json::Value& value, Writer& writer, Form form) {
    if (value.IsObject()) {
        std::vector<const json::Value::Member*> members;
        for (const json::Value::Member& member : json::Members(value)) {
            members.push_back(&member);
        }
        std::ranges::stable_sort(members, {}, [](const auto* member) { return NameOf(*member); });
        if (form == Form::Canonical) {
            // The first of a name is what every reader of the payment sees.
            const auto repeats = std::ranges::unique(members, {}, [](const auto* member) { return NameOf(*member); });
            members.erase(repeats.begin(), repeats.end());
        }
        writer.StartObject();
        for (const json::Value::Member* member : members) {
            writer.Key(member->name.GetString(), member->name.GetStringLength());
            WriteSorted(member->value, writer, form);
        }
        writer.EndObject();
    } else if (value.IsArray()) {
        writer.StartArray();
        for (const json::Value& element : json::Elements(value)) {
            WriteSorted(element, writer, form);
        }
        writer.EndArray();
    } else if (const std::optional<std::int64_t> whole = WholeNumber(value); whole && form == Form::Canonical) {
        writer.Int64(*whole);
    } else {
        value.Accept(writer);
    }
}

std::string Sorted(const json::Value& payment, Form form) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    WriteSorted(payment, writer, form);
    return {buffer.GetString(), buffer.GetSize()};
}

}  // namespace

std::string CanonicalPayment(const json::Value& payment) {
    return Sorted(payment, Form::Canonical);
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
    return has(CanonicalPayment(payment)) || has(Sorted(payment, Form::Earlier)) || has(json::Write(payment));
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
