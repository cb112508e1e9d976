#pragma once

#include <cstdint>
#include <map>

namespace Tavrin {

// When each account's picture was last fetched, in a database that outlives the scene. Without the database the times
// live in memory only. Main thread only.
class AvatarRecords {
public:
    // Reads the table, skipping rows that hold no numbers.
    void Open();
    static void Close();

    // Seconds since 1970 UTC, by account.
    [[nodiscard]] const std::map<int, std::int64_t>& GetTimes() const { return m_recordTimes; }
    // Whether the account's time falls on today, in local time.
    [[nodiscard]] bool IsFresh(int accountId) const;
    // To now. Unless it is saved, the table keeps the earlier time.
    void UpdateRecordTime(int accountId, bool save);

    // Seconds since 1970 UTC.
    [[nodiscard]] static std::int64_t Now();

private:
    static int HandleRecord(void* records, int columnCount, char** values, char** names);

    std::map<int, std::int64_t> m_recordTimes;
};

}  // namespace Tavrin
