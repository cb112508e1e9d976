/*
 * Remembers when each account's avatar was last handled, in a map backed by a small SQLite table.
 * Open fills the map, IsFresh reads it, and UpdateRecordTime changes it and, if asked, the table.
 */
#include "Tavrin/lobby/AvatarRecords.h"

#include "Kelmar/DateTime.h"
#include "Kelmar/Sprintf.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/SqliteColumn.h"
#include "Tavrin/device/SqliteComp.h"
#include "platform/engine/Clock.h"

namespace Tavrin {
namespace {

constexpr char kDatabase[] = "AvatarLoader";
constexpr char kCreateStatement[] =
    "CREATE TABLE IF NOT EXISTS AvatarRecoreTable( AccountId INT PRIMARY KEY, CreateTime BIGINT )";
constexpr char kReadStatement[] = "SELECT [AccountId], [CreateTime] FROM AvatarRecoreTable";
constexpr char kWriteStatement[] =
    "INSERT OR REPLACE INTO AvatarRecoreTable( AccountId, CreateTime ) VALUES ( %d, %d )";

// Freshness goes by calendar day, not by 24 hours: a record from 23:59 is stale at 00:01.
std::string LocalDateOf(std::int64_t seconds) {
    return Kelmar::DateTime::FromTimeT(seconds).ToDateString();
}

}  // namespace

// The rows arrive through HandleRecord while the table is read. If reading does not finish, the
// rows that did arrive are dropped.
void AvatarRecords::Open() {
    const auto databases = GetComp<SqliteComp>();
    if (databases && databases->OpenOwnTable(kDatabase, kCreateStatement, kReadStatement, this, &HandleRecord) !=
                         SqliteComp::TableState::Read) {
        m_recordTimes.clear();
    }
}

void AvatarRecords::Close() {
    if (const auto databases = GetComp<SqliteComp>()) {
        databases->CloseDB(kDatabase);
    }
}

// Expects the columns in the order of kReadStatement. A row that does not parse is skipped, and
// the 0 lets SQLite go on to the next.
int AvatarRecords::HandleRecord(void* records, int, char** values, char**) {
    int accountId = 0;
    std::int64_t time = 0;
    if (ReadColumn(values[0], accountId) && ReadColumn(values[1], time)) {
        static_cast<AvatarRecords*>(records)->m_recordTimes[accountId] = time;
    }
    return 0;
}

bool AvatarRecords::IsFresh(int accountId) const {
    const auto record = m_recordTimes.find(accountId);
    return record != m_recordTimes.end() && LocalDateOf(record->second) == LocalDateOf(Now());
}

// The map is updated even without a database. AccountId is the primary key, so the statement
// replaces the account's earlier row.
void AvatarRecords::UpdateRecordTime(int accountId, bool save) {
    const std::int64_t time = m_recordTimes[accountId] = Now();
    if (const auto databases = GetComp<SqliteComp>(); databases && save) {
        databases->ExecuteNonQuery(kDatabase, Kelmar::Sprintf(kWriteStatement, accountId, time));
    }
}

std::int64_t AvatarRecords::Now() {
    return std::chrono::system_clock::to_time_t(morva::Clock::wall());
}

}  // namespace Tavrin
