#include "Kelmar/TraceListeners.h"

#include <iostream>
#include <utility>

#include "Kelmar/DateTime.h"

namespace Kelmar::Trace {

void StdoutListener::Write(Level, const std::string& text) {
    const std::lock_guard lock(m_mutex);
    std::cout << text << std::endl;
}

void TextFileListener::Write(Level, const std::string& text) {
    m_file << DateTime::Now().ToString() << ' ' << text << std::endl;
}

void BufferQueueListener::Write(Level, const std::string& text) {
    const std::lock_guard lock(m_mutex);
    m_lines.push_back(text);
}

std::vector<std::string> BufferQueueListener::ReadMessages() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_lines, {});
}

}  // namespace Kelmar::Trace
