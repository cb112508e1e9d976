#include "Classes/Action/utils.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <ctime>
#include <mutex>
#include <optional>
#include <random>
#include <string_view>

#include "Classes/Action/ReportGate.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Director.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

constexpr std::size_t kLongestReport = 511;

std::mutex g_sinkMutex;  // guards the next two
ReportSink g_sink;
std::optional<ReportGate> g_gate;

// The sink to call, when the report is to be passed on.
ReportSink SinkFor(const std::string& report, std::string& line) {
    const std::scoped_lock lock(g_sinkMutex);
    if (!g_gate) {
        g_gate.emplace(ReportGate::LimitsOfSettings());
    }
    const ReportGate::Verdict verdict = g_gate->Take(report, morva::Clock::steady(), static_cast<bool>(g_sink));
    line = verdict.line;
    return verdict.upload ? g_sink : ReportSink();
}

void Report(std::string_view file, const char* function, int line, const std::string& text) {
    const std::string name(file.substr(file.find_last_of("/\\") + 1));
    std::string report = morva::formatText("<%s> Line %d, %s()\n", name.c_str(), line, function) + text;
    report.resize(std::min(report.size(), kLongestReport));
    std::string logged;
    const ReportSink sink = SinkFor(report, logged);
    if (!logged.empty()) {
        morva::log("%s", logged.c_str());
    }
    if (sink) {
        sink(report);
    }
}

}  // namespace

float ActionVector::Length() const {
    return std::sqrt(x * x + y * y + z * z);
}

void UtilsAssert(const char* file, const char* function, int line, const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    const std::string text = morva::formatTextV(format, arguments);
    va_end(arguments);
    Report(file, function, line, text);
}

void UtilsAssert(const char* file, const char* function, int line) {
    Report(file, function, line, {});
}

void UtilsSetReportSink(ReportSink sink) {
    const std::scoped_lock lock(g_sinkMutex);
    g_sink.swap(sink);
    g_gate.reset();
}

void UtilsForgetReports() {
    const std::scoped_lock lock(g_sinkMutex);
    g_gate.reset();
}

int GetRandomNumber(int minimum, int maximum, bool) {
    const auto [low, high] = std::minmax(minimum, maximum);
    return std::uniform_int_distribution(low, high)(morva::randomEngine());
}

void MainSaveScreen() {
    constexpr int kFirstYear = 1900;
    const std::time_t now = std::chrono::system_clock::to_time_t(morva::Clock::wall());
    std::tm local{};
    localtime_r(&now, &local);
    morva::Director::getInstance().captureScreen(
        morva::formatText("%04d-%02d-%02d_%02d%02d%02d.png", local.tm_year + kFirstYear, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec));
}

void main_iPrintf(const char*, ...) {}

void MainPrintf(const char*, ...) {}

void MainExit(const char*, ...) {}

void main_iSystemExit(const char*, ...) {}

ActionVector VRotate2D(float degrees, ActionVector vector) {
    constexpr float kPi = 3.1415927F;
    constexpr float kHalfTurn = 180;
    const float radians = degrees * kPi / kHalfTurn;
    const float sine = std::sin(radians);
    const float cosine = std::cos(radians);
    return {vector.x * cosine - vector.y * sine, vector.x * sine + vector.y * cosine, 0};
}
