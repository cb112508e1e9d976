#include <gtest/gtest.h>

#include "sdk/TableReplies.h"

namespace orbeksdk31 {
namespace {

TEST(TableReplies, ConnectInfoTakesAnAddressOfExactlyTwoWords) {
    const struct {
        std::string cmdData;
        bool secureClient;
        std::tuple<int, std::string, int, bool> expected;
    } cases[] = {
        {R"({"data":{"url":"host:9000x","surl":"safe:443"}})", false, {0, "host", 9000, false}},
        {R"({"data":{"url":"host:9000","surl":"safe:443"}})", true, {0, "safe", 443, true}},
        {R"({"data":{"url":" host::x9000/","surl":"safe"}})", true, {0, "host", 0, false}},
        {R"({"data":{"url":"ws://host:9000"}})", false, {0, "", 0, false}},
        {R"({"status":{},"data":{"url":7}})", false, {0, "", 0, false}},
        {R"({"status":{"id":12},"data":{"url":"host:9000"}})", false, {12, "", 0, false}},
        {R"({"status":{"id":"12"},"data":{"url":"host:9000"}})", false, {-1, "", 0, false}},
    };
    for (const auto& [cmdData, secureClient, expected] : cases) {
        const ConnectInfo info = ReadConnectInfo(*json::Parse(cmdData), secureClient);
        EXPECT_EQ(std::tie(info.code, info.host, info.port, info.secure), expected) << cmdData;
    }
}

TEST(TableReplies, SeatRepliesGiveACodeAndAText) {
    const std::string seated = R"({"data":{"status":{},"data":{"seat":1}}})";
    const struct {
        TableResult (*read)(const std::string&);
        std::string reply;
        int code;
        std::string text;
    } cases[] = {
        {ReadAnyReply, R"({"data":{"status":{"id":0},"id":"T7"}})", 0, "T7"},
        {ReadAnyReply, R"({"data":{"status":{"id":0},"id":7}})", 0, ""},
        {ReadAnyReply, R"({"data":{"status":{"id":4},"msg":"full"}})", 4, "full"},
        {ReadAnyReply, R"({"data":{"id":"T7"}})", -1, ""},
        {ReadNewReply, R"({"data":{"status":0,"id":"T8"}})", 0, "T8"},
        {ReadNewReply, R"({"data":{"status":"ok","id":"T8"}})", -1, ""},
        {ReadJoinReply, seated, 0, seated},
        {ReadJoinReply, R"({"data":{"status":{"id":0}}})", 0, ""},
        {ReadJoinReply, "{broken", -1, ""},
    };
    for (const auto& [read, reply, code, text] : cases) {
        EXPECT_EQ(read(reply).code, code) << reply;
        EXPECT_EQ(read(reply).text, text) << reply;
    }
}

}  // namespace
}  // namespace orbeksdk31
