/*
 * Converts between JSON text and Lua values for json.encode and json.decode. Decoding parses the
 * text, then ToLua copies the document into tables recursively. Encoding builds a document through
 * ToJson and TableToJson, which call each other and pass the depth along.
 */
#include <cmath>
#include <map>

#include "platform/json/Json.h"
#include "platform/lua/Binding.h"
#include "platform/lua/Libraries.h"

namespace lua {
namespace {

// Also what stops a table that contains itself.
constexpr int kMaxDepth = 100;
// Up to 2^53 a double holds every whole number exactly; beyond it, neighbours start to merge.
constexpr double kLargestExactInteger = 0x1p53;

using Allocator = json::Document::AllocatorType;

Ref ToLua(const json::Value& value) {
    if (value.IsObject() || value.IsArray()) {
        Ref table = NewTable();
        if (value.IsObject()) {
            for (const auto& member : value.GetObject()) {
                table.Set(json::TextOr(member.name, ""), ToLua(member.value));
            }
        }
        for (int position = 0; const json::Value& element : json::Elements(value)) {
            table.Set(++position, ToLua(element));
        }
        return table;
    }
    if (value.IsString()) {
        return Ref::Of(json::TextOr(value, ""));
    }
    if (value.IsNumber()) {
        return Ref::Of(value.GetDouble());
    }
    return value.IsBool() ? Ref::Of(value.GetBool()) : Ref();
}

json::Value ToJson(const Ref& value, Allocator& allocator, int depth);

json::Value NumberToJson(double number) {
    // 3.0 is written as the integer 3, while 0.5 stays a double. The range test also keeps the
    // cast from overflowing, and NaN fails it.
    const bool isWhole = std::abs(number) <= kLargestExactInteger && number == std::trunc(number);
    return isWhole ? json::Value(static_cast<std::int64_t>(number)) : json::Value(number);
}

json::Value TableToJson(const Ref& table, Allocator& allocator, int depth) {
    // The outermost table has depth 0, so 101 nested tables pass and the next one throws.
    if (depth > kMaxDepth) {
        throw Error("the table is nested too deeply");
    }
    const auto pairs = table.Pairs();
    const int length = table.Length();
    // An array needs every pair to be counted by the length: {10, 20} has 2 and 2. {10, 20, x = 1}
    // has 3 pairs and becomes an object, as does an empty table.
    if (length > 0 && std::ssize(pairs) == length) {
        json::Value array(rapidjson::kArrayType);
        for (int position = 1; position <= length; ++position) {
            array.PushBack(ToJson(table[position], allocator, depth + 1), allocator);
        }
        return array;
    }
    // Lua's traversal order is unspecified; sorting by name makes equal tables give the same text.
    std::map<std::string, Ref> sorted;
    for (const auto& [key, member] : pairs) {
        sorted[key.As<std::string>()] = member;
    }
    json::Value object(rapidjson::kObjectType);
    for (const auto& [name, member] : sorted) {
        object.AddMember(json::Value(name, allocator), ToJson(member, allocator, depth + 1), allocator);
    }
    return object;
}

json::Value ToJson(const Ref& value, Allocator& allocator, int depth) {
    switch (value.Type()) {
        case LUA_TNIL:
            return {};
        case LUA_TBOOLEAN:
            return json::Value(value.As<bool>());
        case LUA_TNUMBER:
            return NumberToJson(value.As<double>());
        case LUA_TSTRING:
            return {value.As<std::string>(), allocator};
        case LUA_TTABLE:
            return TableToJson(value, allocator, depth);
        default:
            throw Error("only tables, strings, numbers and booleans have a JSON form");
    }
}

std::string Encode(const Ref& value) {
    // Owns the memory of the whole tree, so it must live until Write is done.
    Allocator allocator;
    return json::Write(ToJson(value, allocator, 0));
}

Ref Decode(const std::string& text) {
    const auto document = json::Parse(text);
    if (!document) {
        throw Error("the text is not JSON");
    }
    return ToLua(*document);
}

}  // namespace

void OpenJsonLibrary() {
    Table("json").Function("encode", &Encode).Function("decode", &Decode);
}

}  // namespace lua
