#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/json/Json.h"

namespace orbeksdk31 {

// When a change reaches the disk.
enum class Durability {
    Flushed,  // between init() and release(), at the next flush
    Synced,   // before the call returns: written whole, committed and synced, as what holds money must be
};

// The SDK's encrypted key-value store, over a database and the user defaults. Between init() and release() writes wait
// in memory for the flush thread unless they are synced, and one that fails waits for the next flush; otherwise they
// are made at once, and there is no database. Any thread.
class OrbekStorage {
public:
    // Gives a value's text when a flush or a load needs it, on that one's thread and with no lock on the values held.
    using TextSource = std::function<std::string()>;

    OrbekStorage() = delete;

    // Does nothing until the previous init() is released. A period of 0 or less flushes only on release().
    // Until the first call, values are encrypted under the setting "sdk.defaultStoreKey".
    static void init(const std::string& key, const std::string& databaseName, float flushPeriodSeconds);
    static void release();
    // False too when init() could not open it. While this is false, an empty load() does not mean that the value is
    // absent.
    [[nodiscard]] static bool hasDatabase();

    // A value that is absent or cannot be decrypted loads as the empty text. A change answers false when it was to be
    // written at once and could not be; one that waits for a flush answers true.
    static bool save(const std::string& key, const std::string& value, Durability durability = Durability::Flushed);
    static bool remove(const std::string& key, Durability durability = Durability::Flushed);
    [[nodiscard]] static std::string load(const std::string& key);
    static bool userDefaultSave(const std::string& key, const std::string& value);
    // For a long value that changes far more often than it is flushed. A synced one is taken when it is written.
    static bool userDefaultSave(const std::string& key, TextSource value, Durability durability = Durability::Flushed);
    [[nodiscard]] static std::string userDefaultLoad(const std::string& key);

    // Whether every waiting change was written; those that were not wait for the next flush, or init() after a
    // release.
    static bool saveToDisk();
    // Counts towards the flush period, and flushes when it is over.
    static void update(float seconds);

    [[nodiscard]] static std::string jsontostring(const json::Value& document);
    // An id that the Java side builds; empty when it cannot. `number` is cut to 32 bits.
    [[nodiscard]] static std::string generateOrderID(const std::string& prefix, std::int64_t number,
                                                     const std::string& suffix);

    // For tests: the errno with which writing or removing the value under the key (in the database or the user
    // defaults) fails, as a failing disk makes it, or 0 to let it run.
    using WriteFault = std::function<int(const std::string& key)>;
    // Empty to make no failures. Any thread.
    static void setWriteFault(WriteFault fault);
};

}  // namespace orbeksdk31
