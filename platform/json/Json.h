// The checked way into JSON from outside. Nothing here asserts: a missing member, a value of the wrong type and a
// parent that is no object all give the fallback.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace json {

// The C library's allocator, which throws std::bad_alloc where that answers null: the library would write through it.
class Allocator {
public:
    static const bool kNeedFree = true;
    void* Malloc(std::size_t size);
    void* Realloc(void* original, std::size_t originalSize, std::size_t size);
    static void Free(void* memory) noexcept;
};

using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<Allocator>, Allocator>;
using Value = Document::ValueType;

// Empty when the text is not JSON, or is nested too deeply to be walked safely, or when its document cannot have the
// memory that it needs.
[[nodiscard]] std::optional<Document> Parse(std::string_view text);
// The same, and when empty, `fault` says why: "it is not JSON: CAUSE at byte N", how deep it nests, or "out of memory".
[[nodiscard]] std::optional<Document> Parse(std::string_view text, std::string& fault);
// The same for what must be an object, as a record is: when empty, `fault` says why, as above or "it is no JSON
// object".
[[nodiscard]] std::optional<Document> ParseObject(std::string_view text, std::string& fault);
// Compact, with the members in their own order. A number that is not finite is written as 0.0.
[[nodiscard]] std::string Write(const Value& value);

// A text with its numbers as it writes them, for saying what a file holds where a parsed number would be rounded
// (99999999999999999999999999 parses as 9.999999999999999e25) or is past a double's range (a whole one of 309 digits
// or more, 1e400): such a number is no fault of the text, and each reader refuses it alone.
class Written {
public:
    [[nodiscard]] const Value& Root() const { return m_document; }
    // Whether the value is one of the text's numbers: then it is a string of the number as written.
    [[nodiscard]] bool IsNumber(const Value& value) const;
    // Compact as Write, with each number as written.
    [[nodiscard]] std::string Write(const Value& value) const;

private:
    friend std::optional<Written> ParseWritten(std::string_view text, std::string& fault);
    explicit Written(std::string_view text);

    std::unique_ptr<char[]> m_text;  // which the numbers' strings point into, where a move leaves them
    std::size_t m_size;
    Document m_document;
};
// Empty as Parse is, with `fault` saying why.
[[nodiscard]] std::optional<Written> ParseWritten(std::string_view text, std::string& fault);

// Null when there is no such member.
[[nodiscard]] const Value* Find(const Value& object, std::string_view name);
[[nodiscard]] bool Has(const Value& object, std::string_view name);
// The JSON null when there is no such member or element, so that look-ups can be chained.
[[nodiscard]] const Value& Member(const Value& object, std::string_view name);
[[nodiscard]] const Value& Element(const Value& array, std::size_t index);
// Empty when the value is no array.
[[nodiscard]] std::span<const Value> Elements(const Value& array);
// In their own order. Empty when the value is no object.
[[nodiscard]] std::span<const Value::Member> Members(const Value& object);

// The integer readers take only integers that fit; DoubleOr and FloatOr take any number.
[[nodiscard]] bool BoolOr(const Value& value, bool fallback);
[[nodiscard]] int IntOr(const Value& value, int fallback);
[[nodiscard]] std::int64_t Int64Or(const Value& value, std::int64_t fallback);
[[nodiscard]] float FloatOr(const Value& value, float fallback);
[[nodiscard]] double DoubleOr(const Value& value, double fallback);
[[nodiscard]] std::string TextOr(const Value& value, std::string_view fallback);

[[nodiscard]] bool BoolOr(const Value& object, std::string_view name, bool fallback);
[[nodiscard]] int IntOr(const Value& object, std::string_view name, int fallback);
[[nodiscard]] std::int64_t Int64Or(const Value& object, std::string_view name, std::int64_t fallback);
[[nodiscard]] float FloatOr(const Value& object, std::string_view name, float fallback);
[[nodiscard]] double DoubleOr(const Value& object, std::string_view name, double fallback);
[[nodiscard]] std::string TextOr(const Value& object, std::string_view name, std::string_view fallback);

}  // namespace json
