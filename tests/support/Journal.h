#pragma once

#include <algorithm>
#include <mutex>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/Wait.h"

namespace test {

// What callbacks on any thread have reported, a line each.
class Journal {
public:
    using Lines = std::vector<std::string>;

    // Writes the parts with "|" between them.
    template <typename First, typename... Rest>
    void Add(const First& first, const Rest&... rest) {
        std::ostringstream line;
        line << first;
        ((line << '|' << rest), ...);
        const std::lock_guard lock(m_mutex);
        m_lines.push_back(line.str());
    }

    [[nodiscard]] Lines Read() const {
        const std::lock_guard lock(m_mutex);
        return m_lines;
    }

    [[nodiscard]] bool Has(const std::string& line) const { return std::ranges::count(Read(), line) > 0; }

    // Waits for at least `count` lines, and takes out all that there are by then or when patience ends.
    [[nodiscard]] Lines Take(std::size_t count, const std::function<void()>& meanwhile = {}) {
        std::ignore = WaitUntil([&] { return Read().size() >= count; }, meanwhile);
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_lines, {});
    }

private:
    mutable std::mutex m_mutex;
    Lines m_lines;
};

}  // namespace test
