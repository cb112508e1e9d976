/*
 * Composes the what-text once, at construction, from file, line and message; the function is kept
 * apart from it.
 */
#include "Kelmar/Exception.h"

#include "Kelmar/Sprintf.h"

namespace Kelmar {

// m_what is formatted from the other members, so the class must declare it after them.
Exception::Exception(std::uint32_t line, std::string file, std::string function, std::string message)
    : m_line(line),
      m_file(std::move(file)),
      m_function(std::move(function)),
      m_message(std::move(message)),
      m_what(Sprintf("File: %s, Line: %d, What: %s", m_file, m_line, m_message)) {}

Exception::Exception(std::string function, std::string message, std::source_location where)
    : Exception(where.line(), where.file_name(), std::move(function), std::move(message)) {}

}  // namespace Kelmar
