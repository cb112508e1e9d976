#include "platform/json/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace json {
namespace {

// Copying and writing a value recurse, so the depth of what is let in bounds their stack. Parsing does not (it runs
// iteratively), and neither does freeing a value of a document, whose pool lets all of its memory go at once.
constexpr int kMaxDepth = 128;
constexpr char kOutOfMemory[] = "out of memory";

using Stream = rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream>;

// Takes the reader's events into a document as the document itself does, and stops it at an array or object deeper
// than kMaxDepth. The numbers of a text parsed with kParseNumbersAsStringsFlag become strings that point into
// `written`, the text as it was given, where they stand: the reader has just taken each when it hands it over, and
// stands at its end.
class Building {
public:
    Building(Document& document, const Stream& stream, const char* written)
        : m_document(document), m_stream(stream), m_written(written) {}

    bool Null() { return m_document.Null(); }
    bool Bool(bool value) { return m_document.Bool(value); }
    bool Int(int value) { return m_document.Int(value); }
    bool Uint(unsigned value) { return m_document.Uint(value); }
    bool Int64(std::int64_t value) { return m_document.Int64(value); }
    bool Uint64(std::uint64_t value) { return m_document.Uint64(value); }
    bool Double(double value) { return m_document.Double(value); }
    bool RawNumber(const char* /*number*/, rapidjson::SizeType length, bool /*copy*/) {
        return m_document.String(m_written + m_stream.Tell() - length, length, false);
    }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return m_document.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_document.Key(text, length, copy); }
    bool StartObject() { return Deeper() && m_document.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --m_depth;
        return m_document.EndObject(members);
    }
    bool StartArray() { return Deeper() && m_document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --m_depth;
        return m_document.EndArray(elements);
    }
    [[nodiscard]] bool IsTooDeep() const { return m_depth > kMaxDepth; }

private:
    bool Deeper() { return ++m_depth <= kMaxDepth; }

    Document& m_document;
    const Stream& m_stream;
    const char* m_written;
    int m_depth = 0;
};

// Parses `read` into the document, and says in `fault` why it is not JSON that nests no deeper than kMaxDepth. The
// numbers, read with kParseNumbersAsStringsFlag, point into `written`, which holds the same text where they stand.
template <unsigned flags>
rapidjson::ParseResult ParseInto(Document& document, std::string_view read, const char* written, std::string& fault) {
    rapidjson::MemoryStream bytes(read.data(), read.size());
    Stream stream(bytes);
    rapidjson::ParseResult result;
    bool isTooDeep = false;
    auto parse = [&](Document& target) {
        Building building(target, stream, written);
        using Reader = rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, Allocator>;
        result = Reader().Parse<flags | rapidjson::kParseIterativeFlag>(stream, building);
        isTooDeep = building.IsTooDeep();
        return !result.IsError();
    };
    document.Populate(parse);
    if (!result.IsError()) {
        return result;
    }
    fault = isTooDeep ? "it nests arrays or objects more than " + std::to_string(kMaxDepth) + " deep"
                      : std::string("it is not JSON: ") + rapidjson::GetParseError_En(result.Code()) + " at byte " +
                            std::to_string(result.Offset());
    return result;
}

// Whether the library refuses the number alone as past a double's range, as it does even when asked for its text.
bool IsBeyondDoubles(std::string_view number) {
    constexpr std::size_t kLongestInRange = 308;  // digits of a whole number that it always takes, below 1e308
    if (number.find_first_of("eE") == std::string_view::npos && number.size() <= kLongestInRange) {
        return false;
    }
    rapidjson::MemoryStream bytes(number.data(), number.size());
    rapidjson::BaseReaderHandler<> nothing;
    return rapidjson::Reader().Parse<rapidjson::kParseNumbersAsStringsFlag>(bytes, nothing).Code() ==
           rapidjson::kParseErrorNumberTooBig;
}

// Where the number that begins at `at` ends, by JSON's grammar of one: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?.
// What follows it is the parser's to judge, so that "1e400-1" is refused as the library refuses "1e4-1".
std::size_t NumberEnd(std::string_view text, std::size_t at) {
    const auto digits = [&](std::size_t from) {
        while (from < text.size() && text[from] >= '0' && text[from] <= '9') {
            ++from;
        }
        return from;
    };
    // A part that needs digits ends the number where it has none.
    const auto part = [&](std::size_t from, std::string_view opening, std::string_view sign) {
        if (from >= text.size() || opening.find(text[from]) == std::string_view::npos) {
            return from;
        }
        std::size_t after = from + 1;
        after += after < text.size() && sign.find(text[after]) != std::string_view::npos ? 1 : 0;
        const std::size_t end = digits(after);
        return end > after ? end : from;
    };
    std::size_t end = at + (text[at] == '-' ? 1 : 0);
    end = end < text.size() && text[end] == '0' ? end + 1 : digits(end);
    return part(part(end, ".", ""), "eE", "+-");
}

// The text with each number that the library refuses as past a double's range, from `from` on, where it found the
// first of them, replaced by one of the same length that it takes (0e000...): its text stays in the text as given.
std::string WithinDoubles(std::string_view text, std::size_t from) {
    std::string read(text);
    bool inString = false;
    for (std::size_t index = from; index < read.size(); ++index) {
        const char letter = read[index];
        if (inString) {
            index += letter == '\\' ? 1 : 0;
            inString = letter != '"';
        } else if (letter == '"') {
            inString = true;
        } else if (letter == '-' || (letter >= '0' && letter <= '9')) {
            const std::size_t end = NumberEnd(read, index);
            if (IsBeyondDoubles(std::string_view(read).substr(index, end - index))) {
                read.replace(index, end - index, "0e" + std::string(end - index - 2, '0'));
            }
            index = end - 1;
        }
    }
    return read;
}

class FiniteWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
public:
    using Writer::Writer;
    bool Double(double number) { return Writer::Double(std::isfinite(number) ? number : 0.0); }
};

const Value& Null() {
    static const Value null;
    return null;
}

}  // namespace

void* Allocator::Malloc(std::size_t size) {
    return size == 0 ? nullptr : Realloc(nullptr, 0, size);
}

void* Allocator::Realloc(void* original, std::size_t /*originalSize*/, std::size_t size) {
    if (size == 0) {
        std::free(original);
        return nullptr;
    }
    void* memory = std::realloc(original, size);
    if (!memory) {
        throw std::bad_alloc();
    }
    return memory;
}

void Allocator::Free(void* memory) noexcept {
    std::free(memory);
}

std::optional<Document> Parse(std::string_view text) {
    std::string fault;
    return Parse(text, fault);
}

std::optional<Document> Parse(std::string_view text, std::string& fault) {
    try {
        Document document;
        if (ParseInto<rapidjson::kParseNoFlags>(document, text, nullptr, fault).IsError()) {
            return std::nullopt;
        }
        return document;
    } catch (const std::bad_alloc&) {
        fault = kOutOfMemory;
        return std::nullopt;
    }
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

Written::Written(std::string_view text) : m_text(std::make_unique<char[]>(text.size())), m_size(text.size()) {
    std::ranges::copy(text, m_text.get());
}

bool Written::IsNumber(const Value& value) const {
    const auto at = reinterpret_cast<std::uintptr_t>(value.IsString() ? value.GetString() : nullptr);
    const auto begin = reinterpret_cast<std::uintptr_t>(m_text.get());
    return at >= begin && at < begin + m_size;
}

std::string Written::Write(const Value& value) const {
    rapidjson::StringBuffer buffer;
    FiniteWriter writer(buffer);
    // Depth-first, as deep as a parse lets a document be.
    const auto write = [&](const auto& self, const Value& each) -> void {
        if (IsNumber(each)) {
            writer.RawValue(each.GetString(), each.GetStringLength(), rapidjson::kNumberType);
        } else if (each.IsObject()) {
            writer.StartObject();
            for (const auto& member : each.GetObject()) {
                writer.Key(member.name.GetString(), member.name.GetStringLength());
                self(self, member.value);
            }
            writer.EndObject();
        } else if (each.IsArray()) {
            writer.StartArray();
            for (const Value& element : each.GetArray()) {
                self(self, element);
            }
            writer.EndArray();
        } else {
            each.Accept(writer);
        }
    };
    write(write, value);
    return {buffer.GetString(), buffer.GetSize()};
}

std::optional<Written> ParseWritten(std::string_view text, std::string& fault) try {
    constexpr unsigned kAsWritten = rapidjson::kParseNumbersAsStringsFlag;
    Written written(text);
    const char* numbers = written.m_text.get();
    rapidjson::ParseResult result = ParseInto<kAsWritten>(written.m_document, text, numbers, fault);
    if (result.Code() == rapidjson::kParseErrorNumberTooBig) {
        result = ParseInto<kAsWritten>(written.m_document, WithinDoubles(text, result.Offset()), numbers, fault);
    }
    if (result.IsError()) {
        return std::nullopt;
    }
    fault.clear();
    return written;
} catch (const std::bad_alloc&) {
    fault = kOutOfMemory;
    return std::nullopt;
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
