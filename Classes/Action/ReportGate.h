// Which fault reports are logged and passed on: a report is taken once and then counted, and what is passed on stays
// within a number a minute, so that a fault that repeats every frame neither floods the log nor the uploads.
#pragma once

#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>

class ReportGate {
public:
    static constexpr char kUploadsPerMinuteSetting[] = "faults.maxUploadsPerMinute";
    static constexpr std::int64_t kDefaultUploadsPerMinute = 10;
    static constexpr char kKeptReportsSetting[] = "faults.maxKeptReports";
    static constexpr std::int64_t kDefaultKeptReports = 1024;

    struct Limits {
        std::int64_t uploadsPerMinute = kDefaultUploadsPerMinute;
        std::int64_t keptReports = kDefaultKeptReports;  // distinct reports counted at once
    };
    // What to do with one report. `line` is empty when nothing is logged.
    struct Verdict {
        std::string line;
        bool upload = false;
    };

    [[nodiscard]] static Limits LimitsOfSettings();

    explicit ReportGate(Limits limits) : m_limits(limits) {}
    ReportGate(const ReportGate&) = delete;  // m_bySeen views the keys of m_counts
    ReportGate& operator=(const ReportGate&) = delete;

    // Without a sink, nothing is passed on and nothing counts against the number a minute.
    [[nodiscard]] Verdict Take(const std::string& report, std::chrono::steady_clock::time_point now,
                               bool hasSink = true);
    [[nodiscard]] std::size_t KeptReports() const { return m_counts.size(); }

private:
    Limits m_limits;
    struct Kept {
        std::uint64_t count = 0;
        std::list<std::string_view>::iterator seen;  // its place in m_bySeen
    };
    std::map<std::string, Kept, std::less<>> m_counts;
    std::list<std::string_view> m_bySeen;  // the keys of m_counts, the least recently seen first
    std::chrono::steady_clock::time_point m_minuteStart{};
    std::int64_t m_uploadsThisMinute = 0;
};
