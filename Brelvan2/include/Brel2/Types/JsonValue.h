#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Brel2 {

enum class JsonValueType : unsigned { Null, Int, Uint, Double, String, Bool, Array, Object };

[[nodiscard]] std::string Translate(JsonValueType type);

class JsonArray;
struct JsonValueImpl;

// A handle to one JSON value. Copies of a handle share the value, so they belong to one thread; a member or an element
// is copied on its way in and on its way out.
class JsonValue {
public:
    struct ParseResult {
        bool success = false;
        std::string messages;

        explicit operator bool() const { return success; }
    };

    JsonValue();  // null
    [[nodiscard]] static JsonValue EmptyObject();

    // A failure leaves the value as it was.
    ParseResult TryParse(std::string_view text);
    // Compact, with the members ordered by name, and a line feed at the end.
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] std::string ToStyledString() const;

    [[nodiscard]] JsonValueType GetType() const;
    void Clear();

    // False, with `out` unchanged, unless this is an object with such a member that converts to the type. Numbers,
    // booleans and null convert to text.
    bool QueryBool(const std::string& name, bool& out) const;
    bool QueryInt(const std::string& name, int& out) const;
    bool QueryUint(const std::string& name, unsigned& out) const;
    bool QueryInt64(const std::string& name, std::int64_t& out) const;
    bool QueryUint64(const std::string& name, std::uint64_t& out) const;
    bool QueryDouble(const std::string& name, double& out) const;
    bool QueryString(const std::string& name, std::string& out) const;
    bool QueryString(const std::string& name, std::wstring& out) const;
    bool QueryValue(const std::string& name, JsonValue& out) const;

    // A value that is no object becomes an empty one first.
    void SetBool(const std::string& name, bool value);
    void SetInt(const std::string& name, int value);
    void SetUint(const std::string& name, unsigned value);
    void SetInt64(const std::string& name, std::int64_t value);
    void SetUint64(const std::string& name, std::uint64_t value);
    void SetDouble(const std::string& name, double value);
    void SetString(const std::string& name, const std::string& value);
    void SetString(const std::string& name, const std::wstring& value);
    void SetValue(const std::string& name, const JsonValue& value);
    void SetArray(const std::string& name, const JsonArray& value);

private:
    friend class JsonArray;

    std::shared_ptr<JsonValueImpl> m_impl;
};

// A handle like JsonValue, to an array.
class JsonArray {
public:
    JsonArray();
    // Shares the value. Throws Kelmar::Exception when it is no array.
    explicit JsonArray(const JsonValue& value);

    [[nodiscard]] std::size_t Size() const;
    // Null beyond the end.
    [[nodiscard]] JsonValue At(std::size_t index) const;
    void Append(const JsonValue& value);

    [[nodiscard]] std::string ToString() const { return m_value.ToString(); }

private:
    friend class JsonValue;

    JsonValue m_value;
};

}  // namespace Brel2
