#pragma once

#include <deque>
#include <string>

namespace orbeksdk31 {

// Records that outlive the process: each lies in OrbekStorage's database under a key of its own, and the keys, oldest
// first, lie in its user defaults as a JSON array. The owner does the locking.
class StoredKeyList {
public:
    // Loads the list that is stored under `name`.
    explicit StoredKeyList(std::string name);

    [[nodiscard]] const std::deque<std::string>& keys() const { return m_keys; }

    // Saves the record under a new key, which goes to the end of the list.
    std::string store(const std::string& record, const std::string& keySuffix = {});
    // Removes the key and deletes its record.
    void discard(std::string key);
    // Only on a list that is not empty.
    void discardOldest();
    // Leaves the record. Of two equal keys, the older goes.
    void removeKey(const std::string& key);

private:
    void initKey();
    void saveKey() const;
    void addKey(const std::string& key);
    std::string removeFirstKey();

    const std::string m_name;
    std::deque<std::string> m_keys;
    std::string m_elements;  // the keys as JSON, each after a comma, so that a change need not write them all anew
};

}  // namespace orbeksdk31
