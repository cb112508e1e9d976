// The records that a start reads back from the writable folder, as the sample's first run leaves them, read whole
// without a limit and read within the limits of their kinds. The two should cost the same: a few microseconds, against
// the start's hundreds of milliseconds (bench_startup's TimeToLobby). A check file of 20,000 paths shows a large one.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine/OwnFile.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kLargeListPaths = 20'000;

// Name, bytes and limit of each.
struct Record {
    const char* name;
    std::string bytes;
    std::uint64_t (*limit)();
};

std::uint64_t KeySize() {
    return 32;
}

std::vector<Record> StartRecords() {
    return {
        {"UserValues.json",
         R"({"accountID":"player1","firstStart":"false","sealedPassword":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})",
         morva::userValuesLimit},
        {"LocalVersion.json", R"({"/notices.zip":"2c1a90fb083e84a4053bdcbbbf0133a4"})", morva::recordListLimit},
        {"checkList.json", R"({"/notices.zip":"2c1a90fb083e84a4053bdcbbbf0133a4"})", morva::recordListLimit},
        {"notices.json", R"({"notices/today.txt":"","notices/":""})", morva::recordListLimit},
        {"install.key", std::string(32, 'k'), KeySize},
    };
}

std::vector<Record> LargeList() {
    std::string bytes = "{";
    for (int number = 0; number < kLargeListPaths; ++number) {
        bytes += (number == 0 ? "\"" : ",\"") + std::string("module/pictures/picture") + std::to_string(number) +
                 ".png\":\"\"";
    }
    return {{"large.json", bytes + "}", morva::recordListLimit}};
}

// The floor: the file read whole as the library's streams read it, however long it is.
std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void ReadRecords(benchmark::State& state, std::vector<Record> (*make)(), bool isBounded) {
    const test::TempFolder folder;
    const std::vector<Record> records = make();
    std::vector<std::string> paths;
    std::int64_t bytes = 0;
    for (const Record& record : records) {
        paths.push_back(folder.Write(record.name, record.bytes));
        bytes += static_cast<std::int64_t>(record.bytes.size());
    }
    for (auto _ : state) {
        for (std::size_t index = 0; index < records.size(); ++index) {
            if (isBounded) {
                benchmark::DoNotOptimize(morva::readOwnFile(paths[index], records[index].limit()));
            } else {
                benchmark::DoNotOptimize(ReadWhole(paths[index]));
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

BENCHMARK_CAPTURE(ReadRecords, StartUnbounded, StartRecords, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadRecords, StartBounded, StartRecords, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadRecords, LargeListUnbounded, LargeList, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ReadRecords, LargeListBounded, LargeList, true)->Unit(benchmark::kMicrosecond);

}  // namespace
