// The checked way into JSON from outside. Nothing here asserts: a missing member, a value of the wrong type and a
// parent that is no object all give the fallback.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace json {

using Document = rapidjson::Document;
using Value = rapidjson::Value;

// Empty when the text is not JSON, or is nested too deeply to be walked safely.
[[nodiscard]] std::optional<Document> Parse(std::string_view text);
// The same, and when empty, `fault` says why: "it is not JSON: CAUSE at byte N", or how deep it nests.
[[nodiscard]] std::optional<Document> Parse(std::string_view text, std::string& fault);
// The same for what must be an object, as a record is: when empty, `fault` says why, as above or "it is no JSON
// object".
[[nodiscard]] std::optional<Document> ParseObject(std::string_view text, std::string& fault);
// Compact, with the members in their own order. A number that is not finite is written as 0.0.
[[nodiscard]] std::string Write(const Value& value);
// The same as Parse, but a number past a double's range (a whole one of 309 digits or more) is no fault of the text:
// it is read as infinite, and each reader refuses it alone, with its token from ParseKeepingNumbers.
[[nodiscard]] std::optional<Document> ParseBeyondDoubles(std::string_view text, std::string& fault);
// For saying what a file holds where a parsed number would be rounded (99999999999999999999999999 parses as
// 9.999999999999999e25): the text parsed as ParseBeyondDoubles does, with each number kept as a string of its token.
[[nodiscard]] std::optional<Document> ParseKeepingNumbers(std::string_view text);
// Compact as Write, with each number as its token: `kept` is the same value in what ParseKeepingNumbers made of the
// text that `value` was parsed from.
[[nodiscard]] std::string WriteAsWritten(const Value& value, const Value& kept);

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
