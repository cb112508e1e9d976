#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/Json.h"

namespace orbeksdk31 {

// The SDK's encodings, signatures, JSON builders and serial numbers. Any thread.
class OrbekCypto {
public:
    OrbekCypto() = delete;

    [[nodiscard]] static std::string base64Encode(std::string_view bytes);
    // Skips foreign characters and stops at "="; empty when a lone character precedes the "=".
    [[nodiscard]] static std::string base64Decode(std::string_view text);
    // 40 lower-case hexadecimal digits. The key ends at its first NUL.
    [[nodiscard]] static std::string hmacsha1Code(std::string_view data, std::string_view key);
    [[nodiscard]] static std::string xxteaEncode(std::string_view data, std::string_view key);
    // Empty when the text was not encrypted under this key.
    [[nodiscard]] static std::string xxteaDecode(std::string_view text, std::string_view key);

    // False, with a null document, when the text up to its first NUL is not JSON.
    static bool string2json(std::string_view text, json::Document& document);
    static bool body2json(std::string_view body, json::Document& document);
    [[nodiscard]] static std::string json2string(const json::Value& value);
    [[nodiscard]] static std::string json2body(const json::Value& value);

    // Both move every member, whose strings and containers stay in the source's allocator.
    static void jsonDoc2Value(json::Document& source, json::Value& object);
    static void jsonValue2Doc(json::Value& source, json::Document& object);

    // Appends a member, even when the name is taken. A null target becomes an object; texts end at their first NUL.
    static void jsonAddValue(json::Document& object, const char* name, const char* text);
    static void jsonAddValue(json::Document& object, const char* name, const std::string& text);
    static void jsonAddValue(json::Document& object, const char* name, unsigned number);
    static void jsonAddValue(json::Document& object, const char* name, int number);
    static void jsonAddValue(json::Document& object, const char* name, double number);
    static void jsonAddValue(json::Document& object, const char* name, bool flag);
    static void jsonAddValue(json::Document& object, const char* name, long number);
    static void jsonAddValue(json::Document& object, const char* name, long long number);
    // Moves the elements or members of `source`, whose document must outlive the target's use.
    static void jsonAddValue(json::Document& object, const char* name, json::Value& source);

    // Appends an element. A null target becomes an array.
    static void jsonPushValue(json::Document& array, const std::string& text);
    static void jsonPushValue(json::Document& array, int number);
    // Moves the elements of an array, but copies the members of an object.
    static void jsonPushValue(json::Document& array, json::Value& source);

    // In units of 100 ns since 1970, reading as the local time of UTC+8.
    [[nodiscard]] static std::int64_t getDateTime();
    // A command serial: the time above bit 20, `number` above bit 10, and a counter. It can be negative.
    [[nodiscard]] static std::int64_t getSN(std::int64_t number);

private:
    static std::atomic<std::uint64_t> uniqueSeed;
};

}  // namespace orbeksdk31
