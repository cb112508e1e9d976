#include "platform/json/ObjectBuilder.h"

#include <utility>

namespace json {

ObjectBuilder& ObjectBuilder::Add(std::string_view name, bool value) {
    return Append(name, Value(value));
}

ObjectBuilder& ObjectBuilder::Add(std::string_view name, int value) {
    return Append(name, Value(value));
}

ObjectBuilder& ObjectBuilder::Add(std::string_view name, std::int64_t value) {
    return Append(name, Value(value));
}

ObjectBuilder& ObjectBuilder::Add(std::string_view name, double value) {
    return Append(name, Value(value));
}

ObjectBuilder& ObjectBuilder::Add(std::string_view name, std::string_view text) {
    return Append(name, Text(text));
}

ObjectBuilder& ObjectBuilder::Add(std::string_view name, std::span<const int> numbers) {
    Value array(rapidjson::kArrayType);
    for (const int number : numbers) {
        array.PushBack(number, m_document.GetAllocator());
    }
    return Append(name, std::move(array));
}

ObjectBuilder& ObjectBuilder::Add(std::string_view name, std::span<const ObjectBuilder> objects) {
    Value array(rapidjson::kArrayType);
    for (const ObjectBuilder& object : objects) {
        array.PushBack(Value(object.m_document, m_document.GetAllocator()), m_document.GetAllocator());
    }
    return Append(name, std::move(array));
}

ObjectBuilder& ObjectBuilder::Add(std::string_view name, const Value& value) {
    return Append(name, Value(value, m_document.GetAllocator()));
}

Value ObjectBuilder::Text(std::string_view text) {
    // An empty view may have no address, which RapidJSON does not accept.
    return {text.empty() ? "" : text.data(), static_cast<rapidjson::SizeType>(text.size()), m_document.GetAllocator()};
}

ObjectBuilder& ObjectBuilder::Append(std::string_view name, Value value) {
    m_document.AddMember(Text(name), std::move(value), m_document.GetAllocator());
    return *this;
}

}  // namespace json
