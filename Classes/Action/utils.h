// Small services that every game module uses.
#pragma once

#include <functional>
#include <string>

#include "Classes/Action/ActionTypes.h"

// Reports a fault at the place of the call, with an optional printf-style text. Play goes on.
#define REPORT_FAULT(...) UtilsAssert(__FILE__, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// Sends "<file> Line n, function()\ntext" to the log and to the report sink. Any thread. A report that came before
// is only counted, and logged again at its 10th, 100th... coming; the sink gets at most faults.maxUploadsPerMinute new
// reports a minute.
[[gnu::format(printf, 4, 5)]] void UtilsAssert(const char* file, const char* function, int line, const char* format,
                                               ...);
void UtilsAssert(const char* file, const char* function, int line);

// The sink runs on the reporting thread with no lock held. An empty one removes it. Either way the counts start
// afresh.
using ReportSink = std::function<void(const std::string& report)>;
void UtilsSetReportSink(ReportSink sink);
// Starts the counts afresh, as a new sink does.
void UtilsForgetReports();

// Both bounds are included, in whichever order they come.
[[nodiscard]] int GetRandomNumber(int minimum, int maximum, bool unused = false);

// Saves a screenshot named after the local date and time.
void MainSaveScreen();

// Debug hooks. They print nothing, and none ends the program.
[[gnu::format(printf, 1, 2)]] void main_iPrintf(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void MainPrintf(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void MainExit(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void main_iSystemExit(const char* format, ...);

// Turns x and y from the x axis towards the y axis; z becomes 0.
[[nodiscard]] ActionVector VRotate2D(float degrees, ActionVector vector);
