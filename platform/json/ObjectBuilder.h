#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/json/Json.h"

namespace json {

// Builds an object whose members stand in the order in which they are added. Names and values are copied.
//
//     send(json::ObjectBuilder().Add("seat", 2).Add("auto", true));
class ObjectBuilder {
public:
    ObjectBuilder& Add(std::string_view name, bool value);
    ObjectBuilder& Add(std::string_view name, int value);
    ObjectBuilder& Add(std::string_view name, std::int64_t value);
    ObjectBuilder& Add(std::string_view name, double value);
    ObjectBuilder& Add(std::string_view name, std::string_view text);
    ObjectBuilder& Add(std::string_view name, const char* text) { return Add(name, std::string_view(text)); }
    ObjectBuilder& Add(std::string_view name, std::span<const int> numbers);
    ObjectBuilder& Add(std::string_view name, std::span<const ObjectBuilder> objects);
    ObjectBuilder& Add(std::string_view name, const Value& value);

    // NOLINTNEXTLINE(google-explicit-constructor): a builder stands wherever its object is wanted.
    operator const Document&() const { return m_document; }

private:
    [[nodiscard]] Value Text(std::string_view text);
    ObjectBuilder& Append(std::string_view name, Value value);

    Document m_document{rapidjson::kObjectType};
};

}  // namespace json
