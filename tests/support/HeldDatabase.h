// Another program that writes to an SQLite database while this one does.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <sys/types.h>

namespace test {

// A process that holds the database's write lock, with a row of its own put into `table` (which takes two values),
// from construction on: for `briefly` and then commits, or, without it, until Release, and then takes its row back.
class HeldDatabase {
public:
    HeldDatabase(const std::string& path, const std::string& table,
                 std::optional<std::chrono::milliseconds> briefly = std::nullopt);
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;
    ~HeldDatabase();

    // Whether it ended having done all that it was to do.
    [[nodiscard]] bool Release();

private:
    pid_t m_process = -1;
    int m_release = -1;
};

}  // namespace test
