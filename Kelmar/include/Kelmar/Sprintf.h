#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

namespace Kelmar {
namespace Detail {

// Refers to an argument of any printable type, which keeps Boost.Format out of this header.
class FormatArgument {
public:
    template <typename T>
    explicit FormatArgument(const T& value) : m_value(&value), m_print(&Print<T>) {}

    friend std::ostream& operator<<(std::ostream& stream, const FormatArgument& argument) {
        argument.m_print(stream, argument.m_value);
        return stream;
    }

private:
    template <typename T>
    static void Print(std::ostream& stream, const void* erased) {
        const T& value = *static_cast<const T*>(erased);
        if constexpr (std::is_enum_v<T>) {
            stream << +static_cast<std::underlying_type_t<T>>(value);
        } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, char>) {
            stream << +value;
        } else {
            stream << value;
        }
    }

    const void* m_value;
    void (*m_print)(std::ostream&, const void*);
};

[[nodiscard]] std::string Format(std::string_view format, std::initializer_list<FormatArgument> arguments);

}  // namespace Detail

// A type-safe printf: each argument is written as a stream writes its type, and its directive adds only flags, width,
// precision and base. Bools, bytes and enumerators print as numbers. Throws std::runtime_error when the format does not
// fit the arguments.
template <typename... Arguments>
[[nodiscard]] std::string Sprintf(std::string_view format, const Arguments&... arguments) {
    return Detail::Format(format, {Detail::FormatArgument(arguments)...});
}

}  // namespace Kelmar
