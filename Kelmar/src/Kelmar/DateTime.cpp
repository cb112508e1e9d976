/*
 * Converts between clock times, calendar fields, text and a binary form, all through one local
 * time point. A clock time is shifted by the zone's offset once, on the way in, so the other
 * methods are plain calendar arithmetic that knows no zones. Reading from a stream goes through
 * the constructor that checks the date.
 */
#include "Kelmar/DateTime.h"

#include <ctime>

#include "Kelmar/Exception.h"
#include "Kelmar/Memory.h"
#include "Kelmar/Sprintf.h"
#include "platform/engine/Clock.h"

namespace Kelmar {
namespace {

namespace chrono = std::chrono;

constexpr int kFirstYear = 1400;
constexpr int kLastYear = 10000;

DateTime ToLocal(chrono::sys_time<chrono::microseconds> time) {
    // Rounds down, also before 1970: half a second before the epoch gives -1, not 0. This serves
    // the offset lookup alone; the microseconds are kept below.
    const std::time_t seconds = chrono::floor<chrono::seconds>(time).time_since_epoch().count();
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // The offset counts seconds east of UTC: at UTC+8 it is 28800, and midnight UTC becomes 08:00.
    return DateTime(DateTime::TimePoint(time.time_since_epoch() + chrono::seconds(local.tm_gmtoff)));
}

chrono::year_month_day DateOf(DateTime::TimePoint time) {
    return chrono::year_month_day(chrono::floor<chrono::days>(time));
}

chrono::hh_mm_ss<chrono::microseconds> TimeOfDay(DateTime::TimePoint time) {
    return chrono::hh_mm_ss(time - chrono::floor<chrono::days>(time));
}

}  // namespace

DateTime::DateTime(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    const auto date = chrono::year(year) / chrono::month(month) / chrono::day(day);
    // Both year limits are allowed, and ok() refuses dates such as 30 February. The time of day is
    // not checked but carried over: hour 24 gives midnight of the next day.
    if (year < kFirstYear || year > kLastYear || !date.ok()) {
        throw Exception("DateTime", Exception::kInvalidArgument);
    }
    m_time = chrono::local_days(date) + chrono::hours(hour) + chrono::minutes(minute) + chrono::seconds(second);
}

DateTime DateTime::FromTimeT(std::int64_t seconds) {
    // Only the low 32 bits count, read as a signed number.
    return ToLocal(chrono::sys_seconds(chrono::seconds(static_cast<std::int32_t>(seconds))));
}

DateTime DateTime::Now() {
    return ToLocal(chrono::floor<chrono::microseconds>(morva::Clock::wall()));
}

std::string DateTime::ToString() const {
    const auto time = TimeOfDay(m_time);
    const std::string text = Sprintf("%s %02d:%02d:%02d", ToDateString(), time.hours().count(), time.minutes().count(),
                                     time.seconds().count());
    // The fraction appears only when it is not zero; 5 microseconds are written as ".000005".
    return time.subseconds().count() == 0 ? text : Sprintf("%s.%06d", text, time.subseconds().count());
}

std::string DateTime::ToDateString() const {
    const auto date = DateOf(m_time);
    return Sprintf("%4u-%02u-%02u", int{date.year()}, unsigned{date.month()}, unsigned{date.day()});
}

void DateTime::ReadFromStream(MemoryReader& reader) {
    // Braces, so that the fields are read in order.
    *this = DateTime{reader.ReadUint16(), reader.ReadUint8(), reader.ReadUint8(),
                     reader.ReadUint8(),  reader.ReadUint8(), reader.ReadUint8()};
}

// Takes seven bytes: two for the year and one for each other field. Microseconds are not written,
// so a time read back is cut to the whole second.
void DateTime::WriteToStream(MemoryWriter& writer) const {
    const auto date = DateOf(m_time);
    const auto time = TimeOfDay(m_time);
    writer.WriteUint16(int{date.year()});
    writer.WriteUint8(unsigned{date.month()});
    writer.WriteUint8(unsigned{date.day()});
    writer.WriteUint8(time.hours().count());
    writer.WriteUint8(time.minutes().count());
    writer.WriteUint8(time.seconds().count());
}

}  // namespace Kelmar
