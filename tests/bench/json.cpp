// The checked JSON reader on a large document, against the library's parse with no checks: a document as many members
// of a list of records hold, parsed as most readers take it (Parse) and with its numbers as written (ParseWritten,
// which the settings and the records of sizes and accounts use).

#include "platform/json/Json.h"

#include <string>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 20'000;

std::string LargeDocument(bool pastDoubles) {
    std::string text = R"({"records":[)";
    for (int number = 0; number < kRecords; ++number) {
        const std::string digits = std::to_string(number);
        text += (number == 0 ? "" : ",") + std::string(R"({"id":)") + digits + R"(,"name":"player)" + digits +
                R"(","score":)" + digits + R"(.25,"sizes":[1,22,333,4444],"paid":true,"note":null})";
    }
    return text + R"(],"count":)" + (pastDoubles ? "1e400" : std::to_string(kRecords)) + "}";
}

void Parse(benchmark::State& state, int kind, bool pastDoubles) {
    const std::string text = LargeDocument(pastDoubles);
    for (auto _ : state) {
        if (kind == 0) {
            json::Document document;
            document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
            benchmark::DoNotOptimize(document.HasParseError());
        } else if (kind == 1) {
            benchmark::DoNotOptimize(json::Parse(text));
        } else {
            std::string fault;
            benchmark::DoNotOptimize(json::ParseWritten(text, fault));
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK_CAPTURE(Parse, Library, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parse, Checked, 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parse, NumbersAsWritten, 2, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parse, NumbersAsWrittenPastDoubles, 2, true)->Unit(benchmark::kMillisecond);

}  // namespace
