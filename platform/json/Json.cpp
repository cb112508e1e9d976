#include "platform/json/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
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

// The numbers of a text past a double's range, which the reader refuses even when it keeps numbers as their tokens:
// their places in the order of the text's numbers, and their tokens. `text` is left with each of them as 0 and spaces.
std::map<std::size_t, std::string> TakeNumbersBeyondDoubles(std::string& text) {
    std::map<std::size_t, std::string> taken;
    std::size_t numbers = 0;
    bool inString = false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char letter = text[index];
        if (inString) {
            index += letter == '\\' ? 1 : 0;
            inString = letter != '"';
        } else if (letter == '"') {
            inString = true;
        } else if (letter == '-' || (letter >= '0' && letter <= '9')) {
            const std::size_t end = std::min(text.find_first_not_of("0123456789+-.eE", index), text.size());
            const std::string token = text.substr(index, end - index);
            Document alone;
            if (alone.Parse(token.data(), token.size()).GetParseError() == rapidjson::kParseErrorNumberTooBig) {
                taken.emplace(numbers, token);
                text.replace(index, token.size(), "0" + std::string(token.size() - 1, ' '));
            }
            ++numbers;
            index = end - 1;
        }
    }
    return taken;
}

// Takes a reader's events into a document as the document itself does, each number either as a string of its token
// or made of it: a whole one within 64 bits an integer, any other the nearest double, and one past a double's range
// infinite. `taken` gives the tokens of those that the text holds as 0 (TakeNumbersBeyondDoubles).
class NumbersOfTokens {
public:
    NumbersOfTokens(Document& document, const std::map<std::size_t, std::string>& taken, bool asStrings)
        : m_document(document), m_taken(taken), m_asStrings(asStrings) {}
    bool Null() { return m_document.Null(); }
    bool Bool(bool value) { return m_document.Bool(value); }
    bool Int(int value) { return m_document.Int(value); }
    bool Uint(unsigned value) { return m_document.Uint(value); }
    bool Int64(std::int64_t value) { return m_document.Int64(value); }
    bool Uint64(std::uint64_t value) { return m_document.Uint64(value); }
    bool Double(double value) { return m_document.Double(value); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_document.Key(text, length, copy); }
    bool StartObject() { return m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) { return m_document.EndObject(members); }
    bool StartArray() { return m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return m_document.EndArray(elements); }
    bool RawNumber(const char* written, rapidjson::SizeType length, bool /*copy*/) {
        const auto taken = m_taken.find(m_numbers++);
        const std::string token = taken != m_taken.end() ? taken->second : std::string(written, length);
        if (m_asStrings) {
            return m_document.String(token.data(), static_cast<rapidjson::SizeType>(token.size()), true);
        }
        const char* end = token.data() + token.size();
        if (std::int64_t whole = 0; std::from_chars(token.data(), end, whole) == std::from_chars_result{end, {}}) {
            return m_document.Int64(whole);
        }
        if (std::uint64_t whole = 0; std::from_chars(token.data(), end, whole) == std::from_chars_result{end, {}}) {
            return m_document.Uint64(whole);
        }
        // The reader has checked the token's form, and strtod gives HUGE_VAL past a double's range.
        return m_document.Double(std::strtod(token.c_str(), nullptr));
    }

private:
    Document& m_document;
    const std::map<std::size_t, std::string>& m_taken;
    bool m_asStrings;
    std::size_t m_numbers = 0;
};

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

// As ParseWith, but a number past a double's range is no fault of the text: it is read as NumbersOfTokens reads it.
std::optional<Document> ParseBeyondDoublesWith(std::string_view text, std::string& fault, bool asStrings) {
    constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;
    std::optional<Document> document =
        asStrings ? ParseWith<kFlags>(text, fault) : ParseWith<rapidjson::kParseIterativeFlag>(text, fault);
    if (document || !fault.starts_with(std::string("it is not JSON: ") +
                                       rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig))) {
        return document;
    }
    std::string rewritten(text);
    const std::map<std::size_t, std::string> taken = TakeNumbersBeyondDoubles(rewritten);
    document.emplace();
    rapidjson::MemoryStream bytes(rewritten.data(), rewritten.size());
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
    rapidjson::ParseResult result;
    const auto parse = [&stream, &result, &taken, asStrings](Document& target) {
        NumbersOfTokens handler(target, taken, asStrings);
        result = rapidjson::Reader().Parse<kFlags>(stream, handler);
        return !result.IsError();
    };
    document->Populate(parse);
    if (result.IsError()) {
        fault = std::string("it is not JSON: ") + rapidjson::GetParseError_En(result.Code()) + " at byte " +
                std::to_string(result.Offset());
        return std::nullopt;
    }
    fault.clear();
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

std::optional<Document> ParseBeyondDoubles(std::string_view text, std::string& fault) {
    return ParseBeyondDoublesWith(text, fault, false);
}

std::optional<Document> ParseKeepingNumbers(std::string_view text) {
    std::string fault;
    return ParseBeyondDoublesWith(text, fault, true);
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
