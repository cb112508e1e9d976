#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Kelmar {

class MemoryReader;
class MemoryWriter;

// A calendar date and a time of day in local time, to the microsecond. By default the start of 1970.
class DateTime {
public:
    using TimePoint = std::chrono::local_time<std::chrono::microseconds>;

    DateTime() = default;
    explicit DateTime(TimePoint time) : m_time(time) {}
    // Throws Kelmar::Exception when there is no such date, or the year is outside 1400 to 10000.
    DateTime(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);

    // Seconds since 1970 UTC, of which the low 32 bits count, as a signed number.
    [[nodiscard]] static DateTime FromTimeT(std::int64_t seconds);
    [[nodiscard]] static DateTime Now();

    [[nodiscard]] TimePoint GetTimePoint() const { return m_time; }

    // "2024-01-31 13:45:07", with ".000250" behind it only when there are microseconds.
    [[nodiscard]] std::string ToString() const;
    [[nodiscard]] std::string ToDateString() const;

    // Seven bytes: a 16-bit year, then month, day, hour, minute and second.
    void ReadFromStream(MemoryReader& reader);
    void WriteToStream(MemoryWriter& writer) const;

    auto operator<=>(const DateTime&) const = default;

private:
    TimePoint m_time;
};

}  // namespace Kelmar
