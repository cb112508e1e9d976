#pragma once

#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace morva {

// A key-value table in an SQLite file. Any thread. Failures are logged; while no file is open, every operation fails.
class LocalStorage {
public:
    // Creates the file when there is none, and closes the previous one.
    bool open(const std::string& path);
    void close();

    bool setItem(std::string_view key, std::string_view value);
    bool removeItem(std::string_view key);
    [[nodiscard]] std::optional<std::string> getItem(std::string_view key);

private:
    struct Closer {
        void operator()(sqlite3* database) const;
    };

    struct Outcome {
        bool succeeded = false;
        std::optional<std::string> firstValue;
    };

    Outcome run(const char* operation, const char* sql, std::initializer_list<std::string_view> parameters);

    std::recursive_mutex m_mutex;
    std::unique_ptr<sqlite3, Closer> m_database;
    std::string m_path;
};

}  // namespace morva
