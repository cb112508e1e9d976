#pragma once

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Kelmar/Trace.h"

namespace Kelmar::Trace {

class StdoutListener : public Listener {
public:
    void Write(Level level, const std::string& text) override;

private:
    std::mutex m_mutex;
};

// On this platform a debugger reads standard output.
class DebuggerListener : public StdoutListener {};

// Appends lines with a time stamp to a file.
class TextFileListener : public Listener {
public:
    explicit TextFileListener(const std::string& path) : m_file(path, std::ios::app) {}

    void Write(Level level, const std::string& text) override;

private:
    std::ofstream m_file;
};

class BufferQueueListener : public Listener {
public:
    void Write(Level level, const std::string& text) override;
    // Takes the lines written since the last call.
    [[nodiscard]] std::vector<std::string> ReadMessages();

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace Kelmar::Trace
