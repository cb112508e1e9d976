// Whether the program that holds coins of an account still runs, told by a lock that it holds.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/engine/Descriptor.h"

namespace desktop {

// A file for each hold, in a folder beside the store, which the hold's program flocks from before the hold is stored
// until it is settled, and which the system lets go however the program ends. No process id is asked: ids differ
// between PID namespaces, and a program in another on the same folder holds its locks alike. Safe on any thread.
class HoldLocks {
public:
    explicit HoldLocks(std::string folder) : m_folder(std::move(folder)) {}

    // Makes and holds the lock of a new hold. Throws StoreError, naming the cause, when it cannot.
    void Take(std::uint64_t hold);
    // Removes the lock of a hold of this program's that is settled or was never stored, and lets it go.
    void LetGo(std::uint64_t hold);

    // The lock of a hold that no running program holds, held now, so that it can be removed once the hold is given back
    // (it closes however this goes). No file is needed: a hold of an earlier version, which made none, has none.
    class Ended {
    public:
        Ended(std::string path, morva::Descriptor file) : m_path(std::move(path)), m_file(std::move(file)) {}
        // Once the store no longer holds the hold.
        void Remove();

    private:
        std::string m_path;
        morva::Descriptor m_file;
    };
    // Empty while a program holds the lock, or when that cannot be told (the line says why).
    [[nodiscard]] std::optional<Ended> EndedHold(std::uint64_t hold) const;

private:
    [[nodiscard]] std::string PathOf(std::uint64_t hold) const;

    std::string m_folder;
    std::mutex m_mutex;
    std::map<std::uint64_t, morva::Descriptor> m_held;  // of this program's holds
};

}  // namespace desktop
