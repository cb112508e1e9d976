#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace desktop {

// Why a store cannot be locked, read or written: names the operation, the file and the cause.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file of a store that several programs share, which each replaces whole under a lock of the file's own (the
// file's name with ".lock"). Safe on any thread; a lock belongs to the thread that took it.
class StoreFile {
public:
    // How long a lock that another program holds is waited for before a line says so.
    static constexpr std::chrono::milliseconds kLockPatience{3'000};

    // Holds the store for this program while it lives.
    class Lock {
    public:
        Lock(Lock&& other) noexcept;
        Lock& operator=(Lock&&) = delete;
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        ~Lock();

    private:
        friend class StoreFile;
        explicit Lock(int descriptor) : m_descriptor(descriptor) {}
        int m_descriptor;
    };

    explicit StoreFile(std::string path, std::chrono::milliseconds lockPatience = kLockPatience);

    [[nodiscard]] const std::string& Path() const { return m_path; }

    // Waits for the lock as long as another program holds it, with a line after the patience. Throws StoreError when
    // the lock cannot be taken at all.
    [[nodiscard]] Lock Hold() const;

    // Writes the bytes to a temporary beside the file, syncs it, gives it the file's mode, renames it over the file and
    // syncs the folder, so that a crash leaves the old file or the new one. Through a symbolic link, the file that it
    // names is replaced. Throws StoreError, leaving the file as it was.
    void Replace(std::string_view bytes) const;

    // Removes the temporaries that a write which did not finish left beside the file, with a line each. Under the lock.
    void RemoveTemporaries() const;

private:
    // The file that a write replaces: the path, or where its symbolic links lead.
    [[nodiscard]] std::string Target() const;

    std::string m_path;
    std::chrono::milliseconds m_lockPatience;
};

}  // namespace desktop
