#include "platform/json/Json.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace json {
namespace {

// Copying and writing a value recurse, so the depth of what is let in bounds their stack.
constexpr int kMaxDepth = 128;

// The deepest nesting of arrays and objects in the text, counted up to `most` + 1, strings passed over. Measured before
// the text is parsed, since freeing a value recurses too.
int NestingOf(std::string_view text, int most) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char letter = text[index];
        if (inString) {
            index += letter == '\\' ? 1 : 0;
            inString = letter != '"';
        } else if (letter == '"') {
            inString = true;
        } else if (letter == '[' || letter == '{') {
            deepest = std::max(deepest, ++depth);
            if (depth > most) {
                return depth;
            }
        } else if (letter == ']' || letter == '}') {
            depth = std::max(depth - 1, 0);
        }
    }
    return deepest;
}

template <unsigned flags>
std::optional<Document> ParseWith(std::string_view text, std::string& fault) {
    if (NestingOf(text, kMaxDepth) > kMaxDepth) {
        fault = "it nests arrays or objects more than " + std::to_string(kMaxDepth) + " deep";
        return std::nullopt;
    }
    Document document;
    document.Parse<flags>(text.data(), text.size());
    if (document.HasParseError()) {
        fault = std::string("it is not JSON: ") + rapidjson::GetParseError_En(document.GetParseError()) + " at byte " +
                std::to_string(document.GetErrorOffset());
        return std::nullopt;
    }
    return document;
}

class FiniteWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    using Writer::Writer;
    bool Double(double number) { return Writer::Double(std::isfinite(number) ? number : 0.0); }
};

// Depth-first, as deep as Parse lets a document be.
void WriteKeeping(const Value& value, const Value& kept, FiniteWriter& writer) {
    if (value.IsNumber() && kept.IsString()) {
        writer.RawValue(kept.GetString(), kept.GetStringLength(), rapidjson::kNumberType);
    } else if (value.IsObject() && kept.IsObject() && value.MemberCount() == kept.MemberCount()) {
        writer.StartObject();
        for (auto member = value.MemberBegin(), other = kept.MemberBegin(); member != value.MemberEnd();
             ++member, ++other) {
            writer.Key(member->name.GetString(), member->name.GetStringLength());
            WriteKeeping(member->value, other->value, writer);
        }
        writer.EndObject();
    } else if (value.IsArray() && kept.IsArray() && value.Size() == kept.Size()) {
        writer.StartArray();
        for (rapidjson::SizeType index = 0; index < value.Size(); ++index) {
            WriteKeeping(value[index], kept[index], writer);
        }
        writer.EndArray();
    } else {
        value.Accept(writer);
    }
}

const Value& Null() {
    static const Value null;
    return null;
}

}  // namespace

std::optional<Document> Parse(std::string_view text) {
    std::string fault;
    return Parse(text, fault);
}

std::optional<Document> Parse(std::string_view text, std::string& fault) {
    return ParseWith<rapidjson::kParseIterativeFlag>(text, fault);
}

std::optional<Document> ParseKeepingNumbers(std::string_view text) {
    std::string fault;
    return ParseWith<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(text, fault);
}

std::optional<Document> ParseObject(std::string_view text, std::string& fault) {
    std::optional<Document> document = Parse(text, fault);
    if (document && !document->IsObject()) {
        fault = "it is no JSON object";
        return std::nullopt;
    }
    return document;
}

std::string Write(const Value& value) {
    rapidjson::StringBuffer buffer;
    FiniteWriter writer(buffer);
    value.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

std::string WriteAsWritten(const Value& value, const Value& kept) {
    rapidjson::StringBuffer buffer;
    FiniteWriter writer(buffer);
    WriteKeeping(value, kept, writer);
    return {buffer.GetString(), buffer.GetSize()};
}

const Value* Find(const Value& object, std::string_view name) {
    if (object.IsObject()) {
        for (const auto& member : object.GetObject()) {
            if (name == std::string_view(member.name.GetString(), member.name.GetStringLength())) {
                return &member.value;
            }
        }
    }
    return nullptr;
}

bool Has(const Value& object, std::string_view name) {
    return Find(object, name) != nullptr;
}

const Value& Member(const Value& object, std::string_view name) {
    const Value* member = Find(object, name);
    return member ? *member : Null();
}

const Value& Element(const Value& array, std::size_t index) {
    const auto elements = Elements(array);
    return index < elements.size() ? elements[index] : Null();
}

std::span<const Value> Elements(const Value& array) {
    return array.IsArray() ? std::span<const Value>(array.Begin(), array.Size()) : std::span<const Value>();
}

std::span<const Value::Member> Members(const Value& object) {
    if (!object.IsObject() || object.ObjectEmpty()) {
        return {};
    }
    return {&*object.MemberBegin(), object.MemberCount()};
}

bool BoolOr(const Value& value, bool fallback) {
    return value.IsBool() ? value.GetBool() : fallback;
}

int IntOr(const Value& value, int fallback) {
    return value.IsInt() ? value.GetInt() : fallback;
}

std::int64_t Int64Or(const Value& value, std::int64_t fallback) {
    return value.IsInt64() ? value.GetInt64() : fallback;
}

float FloatOr(const Value& value, float fallback) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    return value.IsNumber() ? static_cast<float>(std::clamp(value.GetDouble(), -kLargest, kLargest)) : fallback;
}

double DoubleOr(const Value& value, double fallback) {
    return value.IsNumber() ? value.GetDouble() : fallback;
}

std::string TextOr(const Value& value, std::string_view fallback) {
    return value.IsString() ? std::string(value.GetString(), value.GetStringLength()) : std::string(fallback);
}

bool BoolOr(const Value& object, std::string_view name, bool fallback) {
    return BoolOr(Member(object, name), fallback);
}

int IntOr(const Value& object, std::string_view name, int fallback) {
    return IntOr(Member(object, name), fallback);
}

std::int64_t Int64Or(const Value& object, std::string_view name, std::int64_t fallback) {
    return Int64Or(Member(object, name), fallback);
}

float FloatOr(const Value& object, std::string_view name, float fallback) {
    return FloatOr(Member(object, name), fallback);
}

double DoubleOr(const Value& object, std::string_view name, double fallback) {
    return DoubleOr(Member(object, name), fallback);
}

std::string TextOr(const Value& object, std::string_view name, std::string_view fallback) {
    return TextOr(Member(object, name), fallback);
}

}  // namespace json
