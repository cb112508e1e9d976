#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>

namespace Kelmar {

// A failed check, with its place in the source.
class Exception : public std::exception {
public:
    static constexpr char kInvalidArgument[] = "Invalid argument";
    static constexpr char kInvalidOperation[] = "Invalid operation";
    static constexpr char kNotImplemented[] = "Not implemented";
    static constexpr char kNotReached[] = "Not reached";

    Exception(std::uint32_t line, std::string file, std::string function, std::string message);
    Exception(std::string function, std::string message, std::source_location where = std::source_location::current());

    [[nodiscard]] const char* what() const noexcept override { return m_what.c_str(); }

    [[nodiscard]] std::uint32_t GetLine() const { return m_line; }
    [[nodiscard]] const std::string& GetFile() const { return m_file; }
    [[nodiscard]] const std::string& GetFunction() const { return m_function; }
    [[nodiscard]] const std::string& GetMessage() const { return m_message; }

private:
    std::uint32_t m_line;
    std::string m_file;
    std::string m_function;
    std::string m_message;
    std::string m_what;
};

}  // namespace Kelmar
