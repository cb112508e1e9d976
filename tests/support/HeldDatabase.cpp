/*
 * Forks a second process that opens the database, takes its write lock and puts a row in, and lets
 * the constructor return only once that has happened. One pipe carries the news that the lock is
 * held, the other the word to let go. Release ends the child and reaps it; the destructor does so
 * for a test that did not.
 */
#include "tests/support/HeldDatabase.h"

#include <stdexcept>
#include <thread>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test {
namespace {

bool Run(sqlite3* database, const std::string& sql) {
    return sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

HeldDatabase::HeldDatabase(const std::string& path, const std::string& table,
                           std::optional<std::chrono::milliseconds> briefly) {
    int held[2];
    int release[2];
    if (::pipe(held) != 0 || ::pipe(release) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    m_process = ::fork();
    if (m_process == 0) {
        ::close(held[0]);
        ::close(release[1]);
        sqlite3* database = nullptr;
        // "begin immediate" takes the write lock at once, and the byte goes out only after the row
        // is in.
        bool done = sqlite3_open(path.c_str(), &database) == SQLITE_OK &&
                    Run(database, "begin immediate; replace into " + table + " values ('other', 'program')") &&
                    ::write(held[1], "h", 1) == 1;
        char byte = 0;
        if (briefly) {
            std::this_thread::sleep_for(*briefly);  // while the other program's statement waits
        } else {
            // The parent never writes here: 0 bytes means that it closed its end, which shows only
            // because the child closed its own copy above.
            done = done && ::read(release[0], &byte, 1) == 0;
        }
        done = done && Run(database, briefly ? "commit" : "rollback");
        sqlite3_close(database);
        ::_exit(done ? 0 : 1);
    }
    ::close(held[1]);
    ::close(release[0]);
    m_release = release[1];
    char byte = 0;
    // A child that fails sends no byte, and its exit ends the pipe, so the read gives 0.
    const bool holds = m_process > 0 && ::read(held[0], &byte, 1) == 1;
    ::close(held[0]);
    if (!holds) {
        // No destructor runs after a constructor that throws, so the child is reaped here.
        static_cast<void>(Release());
        throw std::runtime_error("the other program does not hold " + path);
    }
}

HeldDatabase::~HeldDatabase() {
    static_cast<void>(Release());
}

bool HeldDatabase::Release() {
    if (m_process <= 0) {
        return false;
    }
    // Closing the pipe is the word to let go; a process that commits on its own does not read it.
    ::close(m_release);
    int status = 0;
    const bool ended = ::waitpid(m_process, &status, 0) == m_process && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m_process = -1;
    return ended;
}

}  // namespace test
