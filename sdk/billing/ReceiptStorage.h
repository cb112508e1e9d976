#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/json/Json.h"
#include "sdk/StoredKeyList.h"

namespace orbeksdk31 {

// The values of an order record's "State".
inline constexpr char kOrderCreated[] = "OrderCreated";
inline constexpr char kOrderPaid[] = "OrderPaid";
inline constexpr char kOrderVerified[] = "OrderVerified";
inline constexpr char kItemGiven[] = "ItemGiven";

// The records of unfinished orders, which survive a restart. They are written through here, synced, and read from the
// storage once each, so that a look-up costs no decryption however many wait. Any thread.
class ReceiptStorage {
public:
    // Answers the record's key; empty when it could not be written.
    std::string storeReceipt(const std::string& record);
    // Rewrites the record of a listed key. Synced, or false.
    bool save(const std::string& key, const std::string& record);
    // Leaves the record.
    void removeKey(const std::string& key);
    // Removes the key and deletes its record.
    void discard(const std::string& key);

    [[nodiscard]] std::size_t count() const;
    // The key that the receipt pass came to last, while it is stored, or else the oldest; empty when there is none.
    [[nodiscard]] std::string getStorageKey() const;
    // For the receipt pass, which takes each stored receipt in turn: the oldest key that it has not come to in this
    // round, or when each has had its turn, the oldest of a new round. Empty when there is none.
    std::string nextStorageKey();
    // The key of the oldest record, parsed, that matches; empty when there is none.
    [[nodiscard]] std::string findKey(const std::function<bool(const json::Value& record)>& matches) const;
    // The keys of the records, parsed, that match, oldest first.
    [[nodiscard]] std::vector<std::string> findKeys(
        const std::function<bool(const json::Value& record)>& matches) const;
    // The key of the newest record, parsed, that matches; empty when there is none.
    [[nodiscard]] std::string findNewestKey(const std::function<bool(const json::Value& record)>& matches) const;
    // The key of the oldest order for that store product that still waits for its payment; empty when there is none.
    // Clears away the keys without a record that it meets.
    [[nodiscard]] std::string getLastOrderKey(const std::string& payId);
    // Whether the key is listed and its record is an order for that store product that still waits for its payment.
    [[nodiscard]] bool awaitsPayment(const std::string& key, const std::string& payId) const;
    // The keys whose record's "pay_data" has that canonical text (CanonicalPayment), oldest first.
    [[nodiscard]] std::vector<std::string> keysHolding(const std::string& payment) const;
    // How many records the service made for payments alone, which have no "CreateTime" from the server.
    [[nodiscard]] std::size_t countOwnRecords() const;

private:
    struct Entry {
        json::Document record;  // null when the text is empty or no JSON
        std::string payment;    // the canonical text of its "pay_data"; empty without one
        bool isEmpty = false;
        bool settled = false;  // read while the database was open, whose absence makes every record look empty
    };

    // The key's record as the storage holds it, read once.
    const Entry& entryOf(const std::string& key) const;
    void note(const std::string& key, const std::string& record) const;

    mutable std::mutex m_mutex;
    mutable std::unordered_map<std::string, Entry> m_entries;  // of listed keys
    StoredKeyList m_list{"ReceiptStorage.StorageKeyList", Durability::Synced};
    std::string m_offered;           // by the latest pass
    std::set<std::string> m_passed;  // the keys that the pass has come to in this round
};

}  // namespace orbeksdk31
