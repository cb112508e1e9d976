#include "sdk/OrbekCypto.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Digest.h"
#include "sdk/BackendLogFormat.h"
#include "sdk/Encodings.h"

namespace orbeksdk31 {
namespace {

using Allocator = json::Document::AllocatorType;

constexpr std::int64_t kTicksPerMicrosecond = 10;
constexpr int kSeedBits = 10;
constexpr int kTimeShift = 20;

void Append(json::Document& object, const char* name, json::Value value) {
    if (!object.IsObject()) {
        object.SetObject();
    }
    object.AddMember(json::Value(name, object.GetAllocator()), std::move(value), object.GetAllocator());
}

void Push(json::Document& array, json::Value value) {
    if (!array.IsArray()) {
        array.SetArray();
    }
    array.PushBack(std::move(value), array.GetAllocator());
}

void MoveMembers(json::Value& source, json::Value& object, Allocator& allocator) {
    if (!object.IsObject()) {
        object.SetObject();
    }
    if (source.IsObject()) {
        for (auto& member : source.GetObject()) {
            // The name is copied, so that the source remains a sound object of nulls.
            object.AddMember(json::Value(member.name, allocator), std::move(member.value), allocator);
        }
    }
}

json::Value MoveElements(json::Value& source, Allocator& allocator) {
    json::Value array(rapidjson::kArrayType);
    for (json::Value& element : source.GetArray()) {
        array.PushBack(std::move(element), allocator);
    }
    return array;
}

}  // namespace

std::atomic<std::uint64_t> OrbekCypto::uniqueSeed;

std::string OrbekCypto::base64Encode(std::string_view bytes) {
    return morva::base64Encode(bytes);
}

std::string OrbekCypto::base64Decode(std::string_view text) {
    return morva::base64Decode(text).value_or("");
}

std::string OrbekCypto::hmacsha1Code(std::string_view data, std::string_view key) {
    return morva::hmacSha1Hex(data, UpToNul(key));
}

std::string OrbekCypto::xxteaEncode(std::string_view data, std::string_view key) {
    return orbek_xxtea_encrypt(data, key);
}

std::string OrbekCypto::xxteaDecode(std::string_view text, std::string_view key) {
    return orbek_xxtea_decrypt(text, key);
}

bool OrbekCypto::string2json(std::string_view text, json::Document& document) {
    std::optional<json::Document> parsed = json::Parse(UpToNul(text));
    if (parsed) {
        document.Swap(*parsed);
    } else {
        document.SetNull();
    }
    return parsed.has_value();
}

bool OrbekCypto::body2json(std::string_view body, json::Document& document) {
    return string2json(base64Decode(body), document);
}

std::string OrbekCypto::json2string(const json::Value& value) {
    return json::Write(value);
}

std::string OrbekCypto::json2body(const json::Value& value) {
    return base64Encode(json2string(value));
}

void OrbekCypto::jsonDoc2Value(json::Document& source, json::Value& object) {
    MoveMembers(source, object, source.GetAllocator());
}

void OrbekCypto::jsonValue2Doc(json::Value& source, json::Document& object) {
    MoveMembers(source, object, object.GetAllocator());
}

void OrbekCypto::jsonAddValue(json::Document& object, const char* name, const char* text) {
    Append(object, name, json::Value(text, object.GetAllocator()));
}

void OrbekCypto::jsonAddValue(json::Document& object, const char* name, const std::string& text) {
    jsonAddValue(object, name, text.c_str());
}

void OrbekCypto::jsonAddValue(json::Document& object, const char* name, unsigned number) {
    Append(object, name, json::Value(number));
}

void OrbekCypto::jsonAddValue(json::Document& object, const char* name, int number) {
    Append(object, name, json::Value(number));
}

void OrbekCypto::jsonAddValue(json::Document& object, const char* name, double number) {
    Append(object, name, json::Value(number));
}

void OrbekCypto::jsonAddValue(json::Document& object, const char* name, bool flag) {
    Append(object, name, json::Value(flag));
}

void OrbekCypto::jsonAddValue(json::Document& object, const char* name, long number) {
    Append(object, name, json::Value(std::int64_t{number}));
}

void OrbekCypto::jsonAddValue(json::Document& object, const char* name, long long number) {
    Append(object, name, json::Value(std::int64_t{number}));
}

void OrbekCypto::jsonAddValue(json::Document& object, const char* name, json::Value& source) {
    json::Value moved;
    if (source.IsArray()) {
        moved = MoveElements(source, object.GetAllocator());
    } else {
        MoveMembers(source, moved, object.GetAllocator());
    }
    Append(object, name, std::move(moved));
}

void OrbekCypto::jsonPushValue(json::Document& array, const std::string& text) {
    Push(array, json::Value(text.c_str(), array.GetAllocator()));
}

void OrbekCypto::jsonPushValue(json::Document& array, int number) {
    Push(array, json::Value(number));
}

void OrbekCypto::jsonPushValue(json::Document& array, json::Value& source) {
    if (source.IsArray()) {
        Push(array, MoveElements(source, array.GetAllocator()));
    } else {
        Push(array,
             source.IsObject() ? json::Value(source, array.GetAllocator()) : json::Value(rapidjson::kObjectType));
    }
}

std::int64_t OrbekCypto::getDateTime() {
    return BackendLogFormat::getDateTime() * kTicksPerMicrosecond;
}

// Unsigned, because the shift is meant to drop the time's high bits.
std::int64_t OrbekCypto::getSN(std::int64_t number) {
    const std::uint64_t seed = ++uniqueSeed % (1U << kSeedBits);
    const auto time = static_cast<std::uint64_t>(getDateTime());
    return static_cast<std::int64_t>((time << kTimeShift) + (static_cast<std::uint64_t>(number) << kSeedBits) + seed);
}

}  // namespace orbeksdk31
