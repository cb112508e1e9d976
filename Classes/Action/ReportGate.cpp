/*
 * Turns each fault report into a verdict on logging and uploading it. A repeat only raises its
 * count and is never uploaded again while it is kept; a new report is stored first and then
 * measured against the minute's uploads. The map and the list of views into its keys must change
 * together.
 */
#include "Classes/Action/ReportGate.h"

#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace {

constexpr std::int64_t kMostUploadsPerMinute = 100'000;
constexpr std::int64_t kMostKeptReports = 1'000'000;

// A repeat is logged as a count when the count reaches 10, 100, 1000...: the log grows with the count's digits.
bool IsCountToLog(std::uint64_t count) {
    // 1000 shrinks to 1 and is logged, while 20 stops at 2 and is not. The lower bound ends the
    // loop for 0.
    while (count % 10 == 0 && count >= 10) {
        count /= 10;
    }
    return count == 1;
}

}  // namespace

ReportGate::Limits ReportGate::LimitsOfSettings() {
    return {.uploadsPerMinute =
                morva::Settings::number(kUploadsPerMinuteSetting, kDefaultUploadsPerMinute, kMostUploadsPerMinute),
            .keptReports = morva::Settings::number(kKeptReportsSetting, kDefaultKeptReports, kMostKeptReports)};
}

ReportGate::Verdict ReportGate::Take(const std::string& report, std::chrono::steady_clock::time_point now,
                                     bool hasSink) {
    if (const auto kept = m_counts.find(report); kept != m_counts.end()) {
        // Splicing moves the node to the end without invalidating the iterator kept in the map.
        m_bySeen.splice(m_bySeen.end(), m_bySeen, kept->second.seen);
        const std::uint64_t count = ++kept->second.count;
        if (!IsCountToLog(count)) {
            return {};
        }
        return {.line = morva::formatText("%s\n(reported %llu times)", report.c_str(),
                                          static_cast<unsigned long long>(count))};
    }
    // The least recently seen is forgotten, so that what repeats stays counted; a forgotten report is taken afresh
    // once.
    while (!m_counts.empty() && std::cmp_greater_equal(m_counts.size(), m_limits.keptReports)) {
        // The front views the key being erased, so it is looked up first and the dangling view is
        // then dropped unread.
        m_counts.erase(m_counts.find(m_bySeen.front()));
        m_bySeen.pop_front();
    }
    const auto added = m_counts.emplace(report, Kept{.count = 1}).first;
    // The view must be of the map's own key, which stays in place, because the argument may not
    // outlive the call.
    added->second.seen = m_bySeen.insert(m_bySeen.end(), added->first);
    if (!hasSink) {
        return {.line = report};
    }

    // A minute starts with a new report, not on a clock boundary.
    if (now - m_minuteStart >= std::chrono::minutes(1)) {
        m_minuteStart = now;
        m_uploadsThisMinute = 0;
    }
    if (m_uploadsThisMinute >= m_limits.uploadsPerMinute) {
        return {.line =
                    morva::formatText("%s\n(not passed on: %lld reports this minute, the most of %s)", report.c_str(),
                                      static_cast<long long>(m_uploadsThisMinute), kUploadsPerMinuteSetting)};
    }
    ++m_uploadsThisMinute;
    return {.line = report, .upload = true};
}
