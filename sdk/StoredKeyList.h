#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/OrbekStorage.h"

namespace orbeksdk31 {

// Records that outlive the process: each lies in OrbekStorage's database under a key of its own, and the keys, oldest
// first, lie in its user defaults as a JSON array. The owner does the locking.
class StoredKeyList {
public:
    // Loads the list that is stored under `name`. The records and the list are written with that durability, a new
    // record before its key.
    explicit StoredKeyList(std::string name, Durability durability = Durability::Flushed);

    [[nodiscard]] const std::deque<std::string>& keys() const { return m_list->keys; }

    // Saves the record under a new key, which goes to the end of the list. Empty, with nothing listed and nothing left
    // to be written later, when the record or the list could not be written; then `cause` (if given) says which.
    std::string store(const std::string& record, const std::string& keySuffix = {}, std::string* cause = nullptr);
    // Lists the keys of records that are stored already, at the end.
    void adopt(const std::vector<std::string>& keys);
    // Leaves the records.
    void clear();
    // Removes the key and deletes its record.
    void discard(std::string key);
    // Only on a list that is not empty. Answers the key.
    std::string discardOldest();
    // Leaves the record. Of two equal keys, the older goes.
    void removeKey(const std::string& key);

    [[nodiscard]] const std::string& name() const { return m_name; }

private:
    // Shared with the storage, which turns it into text once per flush, so that a change costs the same however long
    // the list is. That may happen on another thread, and after the owner is gone.
    struct List {
        std::mutex mutex;  // for changes, and for the storage's reads
        std::deque<std::string> keys;
    };

    void initKey();
    bool saveKey() const;
    bool addKey(const std::string& key);
    std::string removeFirstKey();

    const std::string m_name;
    const Durability m_durability;
    const std::shared_ptr<List> m_list = std::make_shared<List>();
};

}  // namespace orbeksdk31
