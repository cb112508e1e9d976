#include "tests/support/Emulator.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

namespace test {

// The kernel gives a process's state as a letter behind its name in brackets; the emulator's own record gives a digit.
bool IsEmulated() {
    static const bool isEmulated = [] {
        std::ifstream file("/proc/self/stat");
        const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const std::size_t nameEnd = stat.rfind(')');
        return nameEnd != std::string::npos && nameEnd + 2 < stat.size() &&
               std::isdigit(static_cast<unsigned char>(stat[nameEnd + 2])) != 0;
    }();
    return isEmulated;
}

}  // namespace test
