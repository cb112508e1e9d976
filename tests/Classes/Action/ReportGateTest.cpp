#include "Classes/Action/ReportGate.h"
#include "tests/Classes/Action/ActionTest.h"

namespace test {
namespace {

using namespace testing;
using std::chrono::seconds;

const std::chrono::steady_clock::time_point kStart{std::chrono::hours(1)};

// A report that repeats every frame is passed on once and logged at its 1st, 10th, 100th... coming.
TEST(ReportGateTest, ARepeatedReportIsPassedOnOnceAndLoggedAsItsCountGrows) {
    ReportGate gate({.uploadsPerMinute = 5, .keptReports = 8});
    std::vector<std::string> lines;
    int uploads = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        const ReportGate::Verdict verdict = gate.Take("<ktaction.cpp> Line 9, vLoad()\nno rom/Fish.rom", kStart);
        uploads += verdict.upload ? 1 : 0;
        if (!verdict.line.empty()) {
            lines.push_back(verdict.line);
        }
    }
    EXPECT_EQ(uploads, 1);
    EXPECT_THAT(lines, ElementsAre("<ktaction.cpp> Line 9, vLoad()\nno rom/Fish.rom", EndsWith("(reported 10 times)"),
                                   EndsWith("(reported 100 times)"), EndsWith("(reported 1000 times)")));
}

// Distinct reports pass on within the number a minute; the next minute has room again, and what is kept is bounded.
TEST(ReportGateTest, DistinctReportsArePassedOnWithinANumberAMinute) {
    ReportGate gate({.uploadsPerMinute = 3, .keptReports = 4});
    const auto take = [&](int number, seconds at) {
        return gate.Take("report " + std::to_string(number), kStart + at);
    };
    const struct {
        int report;
        seconds at;
        bool upload;
        const char* line;
    } rows[] = {
        {1, seconds(0), true, "report 1"},
        {2, seconds(1), true, "report 2"},
        {3, seconds(59), true, "report 3"},
        {4, seconds(59), false,
         "report 4\n(not passed on: 3 reports this minute, the most of "
         "faults.maxUploadsPerMinute)"},
        {2, seconds(59), false, ""},
        {5, seconds(60), true, "report 5"},
        {6, seconds(61), true, "report 6"},
    };
    for (const auto& [report, at, upload, line] : rows) {
        SCOPED_TRACE(report);
        const ReportGate::Verdict verdict = take(report, at);
        EXPECT_EQ(verdict.upload, upload);
        EXPECT_EQ(verdict.line, line);
        EXPECT_LE(gate.KeptReports(), 4U);
    }
    // With no sink, as in a game played offline, a new report is logged as it is and takes none of the minute's room.
    for (int report = 7; report < 10; ++report) {
        EXPECT_EQ(gate.Take("report " + std::to_string(report), kStart + seconds(62), false).line,
                  "report " + std::to_string(report));
    }
    EXPECT_TRUE(gate.Take("report 10", kStart + seconds(62)).upload);
}

// At the number of reports kept, the least recently seen is let go: a fault that repeats every frame stays counted
// among a stream of one-off reports, and so does one seen again before it is the oldest.
TEST(ReportGateTest, TheLeastRecentlySeenReportIsLetGo) {
    ReportGate gate({.uploadsPerMinute = 100'000, .keptReports = 4});
    const std::string everyFrame = "no rom/Fish.rom";
    int everyFrameTaken = 0;
    for (int frame = 0; frame < 100; ++frame) {
        everyFrameTaken += gate.Take(everyFrame, kStart).upload ? 1 : 0;
        EXPECT_TRUE(gate.Take("one-off " + std::to_string(frame), kStart).upload);
        EXPECT_LE(gate.KeptReports(), 4U);
    }
    EXPECT_EQ(everyFrameTaken, 1);
    EXPECT_FALSE(gate.Take("one-off 97", kStart).upload) << "the last three are kept";
    EXPECT_TRUE(gate.Take("one-off 96", kStart).upload) << "the fourth from last was let go";
}

// Through the reporting call: a report made on every frame reaches the sink and the log once.
TEST_F(ActionTest, AFaultMadeEveryFrameReachesTheSinkAndTheLogOnce) {
    int uploads = 0;
    UtilsSetReportSink([&](const std::string&) { ++uploads; });
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 600; ++frame) {
        UtilsAssert("Classes/Action/action_group", "vLoad", 117, "cannot load %s", "rom/Fish.rom");
    }
    UtilsAssert("Classes/Action/action_group", "vLoad", 117, "cannot load %s", "rom/Shark.rom");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(uploads, 2);
    EXPECT_THAT(logged,
                AllOf(HasSubstr("rom/Fish.rom\n"), HasSubstr("(reported 100 times)"), HasSubstr("rom/Shark.rom")));
    EXPECT_THAT(logged, Not(HasSubstr("(reported 1000 times)")));

    // A new sink, as a new game sets, starts the counts afresh.
    UtilsSetReportSink([&](const std::string&) { ++uploads; });
    UtilsAssert("Classes/Action/action_group", "vLoad", 117, "cannot load %s", "rom/Fish.rom");
    EXPECT_EQ(uploads, 3);
    UtilsSetReportSink({});
}

}  // namespace
}  // namespace test
