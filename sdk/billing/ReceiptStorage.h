#pragma once

#include <mutex>
#include <string>

#include "sdk/StoredKeyList.h"

namespace orbeksdk31 {

// The values of an order record's "State".
inline constexpr char kOrderCreated[] = "OrderCreated";
inline constexpr char kOrderPaid[] = "OrderPaid";
inline constexpr char kOrderVerified[] = "OrderVerified";
inline constexpr char kItemGiven[] = "ItemGiven";

// The records of unfinished orders, which survive a restart. OrbekStorage loads and rewrites one by its key. Any
// thread.
class ReceiptStorage {
public:
    // Answers the record's key.
    std::string storeReceipt(const std::string& record);
    // Leaves the record.
    void removeKey(const std::string& key);
    // Removes the key and deletes its record.
    void discard(const std::string& key);

    [[nodiscard]] std::size_t count() const;
    // The oldest key; empty when there is none.
    [[nodiscard]] std::string getStorageKey() const;
    // The key of the oldest order for that store product that still waits for its payment; empty when there is none.
    // Clears away the keys without a record that it meets.
    [[nodiscard]] std::string getLastOrderKey(const std::string& payId);

private:
    mutable std::mutex m_mutex;
    StoredKeyList m_list{"ReceiptStorage.StorageKeyList"};
};

}  // namespace orbeksdk31
