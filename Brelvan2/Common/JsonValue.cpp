/*
 * Wraps a JsonCpp value so that callers see plain C++ types and get false, not an exception, when
 * a queried member is missing or of the wrong kind. The query and set methods go through
 * JsonValueImpl, which holds the rules for values that aren't objects. JsonArray keeps its
 * elements in a JsonValue whose kind must stay Array, and members and elements pass in and out as
 * deep copies.
 */
#include "Brel2/Types/JsonValue.h"

#include <json/json.h>

#include "Kelmar/Exception.h"
#include "Kelmar/TextEncoding.h"
#include "Kelmar/Trace.h"

namespace Brel2 {

struct JsonValueImpl {
    // JsonCpp's own find throws on a number, string or array, so those count here as having no
    // members.
    [[nodiscard]] const Json::Value* Find(const std::string& name) const {
        return value.isObject() ? value.find(name.data(), name.data() + name.size()) : nullptr;
    }

    // JsonCpp converts where it can: 3.7 read as an int gives 3 and null gives 0, while a string
    // read as an int throws and ends as false. The conversion finishes before out is assigned, so
    // a failed query leaves out alone.
    template <typename T>
    bool Query(const std::string& name, T& out) const {
        const Json::Value* member = Find(name);
        if (!member) {
            return false;
        }
        try {
            out = member->as<T>();
            return true;
        } catch (const Json::LogicError&) {
            return false;  // of another kind, or out of range
        }
    }

    void Set(const std::string& name, Json::Value member) {
        // A value of another kind, an array included, is thrown away for an empty object.
        if (!value.isObject()) {
            value = Json::objectValue;
        }
        value[name] = std::move(member);
    }

    Json::Value value;
};

// The names stand in the order of the enum's numbers: 6 gives ARRAY, while 8 is past the table and
// comes out as a number. A negative value turns into a huge unsigned one and takes the same path.
std::string Translate(JsonValueType type) {
    constexpr const char* kNames[] = {"NULL", "INT", "UINT", "DOUBLE", "STRING", "BOOL", "ARRAY", "OBJECT"};
    const auto number = static_cast<unsigned>(type);
    return number < std::size(kNames) ? kNames[number] : Kelmar::Sprintf("%u (uknonwn type)", number);
}

JsonValue::JsonValue() : m_impl(std::make_shared<JsonValueImpl>()) {}

JsonValue JsonValue::EmptyObject() {
    JsonValue object;
    object.m_impl->value = Json::objectValue;
    return object;
}

JsonValue::ParseResult JsonValue::TryParse(std::string_view text) {
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    // A string_view need not end in a NUL, so the parser gets a copy that does.
    const std::string terminated(text);
    Json::Value parsed;
    ParseResult result;
    try {
        result.success = reader->parse(terminated.data(), terminated.data() + text.size(), &parsed, &result.messages);
    } catch (const Json::Exception& error) {
        result.messages = error.what();  // nested too deeply
    }
    // Parsing went into a separate value, so bad text leaves the old one in place, with the
    // reasons in messages.
    if (result.success) {
        m_impl->value = std::move(parsed);
    }
    return result;
}

std::string JsonValue::ToString() const {
    Json::StreamWriterBuilder writer;
    // An empty indentation puts the whole value on one line, and emitUTF8 keeps non-ASCII text as
    // it is instead of escaping it.
    writer["indentation"] = "";
    writer["commentStyle"] = "None";
    writer["emitUTF8"] = true;
    return Json::writeString(writer, m_impl->value) + '\n';
}

std::string JsonValue::ToStyledString() const {
    return m_impl->value.toStyledString();
}

JsonValueType JsonValue::GetType() const {
    // The number passes through unchanged, so JsonValueType has to count its kinds as
    // Json::ValueType does.
    return static_cast<JsonValueType>(m_impl->value.type());
}

// An object or array keeps its kind but loses its contents; a value of another kind, say 42,
// becomes null.
void JsonValue::Clear() {
    Json::Value& value = m_impl->value;
    value = value.isObject() || value.isArray() ? value.type() : Json::nullValue;
}

bool JsonValue::QueryBool(const std::string& name, bool& out) const {
    return m_impl->Query(name, out);
}

bool JsonValue::QueryInt(const std::string& name, int& out) const {
    return m_impl->Query(name, out);
}

bool JsonValue::QueryUint(const std::string& name, unsigned& out) const {
    return m_impl->Query(name, out);
}

bool JsonValue::QueryInt64(const std::string& name, std::int64_t& out) const {
    return m_impl->Query(name, out);
}

bool JsonValue::QueryUint64(const std::string& name, std::uint64_t& out) const {
    return m_impl->Query(name, out);
}

bool JsonValue::QueryDouble(const std::string& name, double& out) const {
    return m_impl->Query(name, out);
}

bool JsonValue::QueryString(const std::string& name, std::string& out) const {
    return m_impl->Query(name, out);
}

bool JsonValue::QueryString(const std::string& name, std::wstring& out) const {
    std::string text;
    if (!QueryString(name, text)) {
        return false;
    }
    try {
        out = Kelmar::WidenString(text);
        return true;
    } catch (const Kelmar::Exception&) {
        return false;  // not UTF-8
    }
}

bool JsonValue::QueryValue(const std::string& name, JsonValue& out) const {
    const Json::Value* member = m_impl->Find(name);
    if (member) {
        // The copy is made before out lets go of its old value, so out may even be this object. A
        // fresh JsonValueImpl also leaves alone whatever else still shares the old one.
        out.m_impl = std::make_shared<JsonValueImpl>(JsonValueImpl{*member});
    }
    return member != nullptr;
}

void JsonValue::SetBool(const std::string& name, bool value) {
    m_impl->Set(name, value);
}

void JsonValue::SetInt(const std::string& name, int value) {
    m_impl->Set(name, value);
}

void JsonValue::SetUint(const std::string& name, unsigned value) {
    m_impl->Set(name, value);
}

void JsonValue::SetInt64(const std::string& name, std::int64_t value) {
    m_impl->Set(name, value);
}

void JsonValue::SetUint64(const std::string& name, std::uint64_t value) {
    m_impl->Set(name, value);
}

void JsonValue::SetDouble(const std::string& name, double value) {
    m_impl->Set(name, value);
}

void JsonValue::SetString(const std::string& name, const std::string& value) {
    m_impl->Set(name, value);
}

void JsonValue::SetString(const std::string& name, const std::wstring& value) {
    m_impl->Set(name, Kelmar::NarrowString(value));
}

// The value is copied on the way in, so later changes to it don't show here, and an object can
// even be set as a member of itself.
void JsonValue::SetValue(const std::string& name, const JsonValue& value) {
    m_impl->Set(name, value.m_impl->value);
}

void JsonValue::SetArray(const std::string& name, const JsonArray& value) {
    SetValue(name, value.m_value);
}

JsonArray::JsonArray() {
    m_value.m_impl->value = Json::arrayValue;
}

JsonArray::JsonArray(const JsonValue& value) : m_value(value) {
    if (value.GetType() != JsonValueType::Array) {
        Kelmar::Trace::Fail("JsonArray", "Can't cast from a non-array JsonValue");
        throw Kelmar::Exception("JsonArray", Kelmar::Exception::kInvalidArgument);
    }
}

std::size_t JsonArray::Size() const {
    return m_value.m_impl->value.size();
}

JsonValue JsonArray::At(std::size_t index) const {
    JsonValue element;
    // The test is needed although JsonCpp accepts such an index: its non-const operator[], which
    // is the one called through m_impl, would grow the array to fit. Past the end the caller gets
    // a null value.
    if (index < Size()) {
        element.m_impl->value = m_value.m_impl->value[static_cast<Json::ArrayIndex>(index)];
    }
    return element;
}

void JsonArray::Append(const JsonValue& value) {
    m_value.m_impl->value.append(value.m_impl->value);
}

}  // namespace Brel2
