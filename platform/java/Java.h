// Calls to the Java side, from any thread. A call is keyed by class, method and signature; the signature follows from
// the C++ types, so the two cannot disagree:
//
//     java::CallStatic<bool>("org/morva2dx/cpp/AppActivity", "CheckAppIsInstalled", packageName);
//
// looks for "(Ljava/lang/String;)Z". A method that is missing, or that throws, gives the result type's default.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace java {

// A reference to a Java object, which stays alive as long as any copy does.
struct Object {
    std::string className;         // as declared by the method that gave it or takes it
    std::shared_ptr<void> handle;  // the back end's own; empty for null

    explicit operator bool() const { return handle != nullptr; }
    bool operator==(const Object&) const = default;
};

using TextArray = std::vector<std::string>;
// An Object[] of arrays of strings. Anything else in it reads as empty.
using TextRows = std::vector<TextArray>;

// Texts are UTF-8, and a null string is the empty text. The first alternative is "void".
using Value =
    std::variant<std::monostate, bool, int, std::int64_t, float, double, std::string, TextArray, TextRows, Object>;

struct Method {
    std::string className;
    std::string name;
    std::string signature;

    auto operator<=>(const Method&) const = default;
};

// A Java side: a real VM, or the desktop's stand-in.
class Backend {
public:
    virtual ~Backend() = default;

    // `target` is null for a static method. Empty when the method is missing or throws.
    virtual std::optional<Value> Invoke(const Method& method, const Object* target,
                                        std::span<const Value> arguments) = 0;
};

// Null leaves no Java side: every method is missing then.
void SetBackend(std::shared_ptr<Backend> backend);

// `resultKind` is any value of the result's type. The answer has that type too.
std::optional<Value> Invoke(std::string_view className, std::string_view name, const Object* target,
                            const Value& resultKind, std::span<const Value> arguments);

namespace detail {

template <typename Result>
using Stored = std::conditional_t<std::is_void_v<Result>, std::monostate, Result>;

template <typename T>
Value ToValue(const T& argument) {
    if constexpr (std::is_convertible_v<T, std::string_view>) {
        return std::string(argument);
    } else {
        return argument;
    }
}

template <typename Result, typename... Arguments>
std::optional<Result> Call(std::string_view className, std::string_view name, const Object* target, Result resultKind,
                           const Arguments&... arguments) {
    const std::vector<Value> values{ToValue(arguments)...};
    auto result = Invoke(className, name, target, Value(std::move(resultKind)), values);
    return result ? std::optional(std::get<Result>(std::move(*result))) : std::nullopt;
}

}  // namespace detail

// For callers that must tell a missing method from its default: empty when nothing was called.
template <typename Result = void, typename... Arguments>
auto TryCallStatic(std::string_view className, std::string_view name, const Arguments&... arguments) {
    return detail::Call(className, name, nullptr, detail::Stored<Result>{}, arguments...);
}

template <typename Result = void, typename... Arguments>
Result CallStatic(std::string_view className, std::string_view name, const Arguments&... arguments) {
    return static_cast<Result>(TryCallStatic<Result>(className, name, arguments...).value_or(detail::Stored<Result>{}));
}

// Calls a static method that is declared to return `resultClass`. The answer is null when it is missing.
template <typename... Arguments>
Object CallStaticForObject(std::string_view className, std::string_view name, std::string_view resultClass,
                           const Arguments&... arguments) {
    return detail::Call(className, name, nullptr, Object{std::string(resultClass)}, arguments...).value_or(Object{});
}

// Calls a method that `className` declares on an object; on null, nothing is called.
template <typename Result = void, typename... Arguments>
Result Call(const Object& target, std::string_view className, std::string_view name, const Arguments&... arguments) {
    const detail::Stored<Result> fallback{};
    return static_cast<Result>(detail::Call(className, name, &target, fallback, arguments...).value_or(fallback));
}

}  // namespace java
