#include <limits>

#include <gtest/gtest.h>

#include "platform/json/Json.h"

namespace {

TEST(Json, WrongShapesGiveTheFallback) {
    const auto data = json::Parse(R"({"seat":2,"sn":9007199254740993,"name":"a\u0000b","list":[1.5]})").value();

    EXPECT_EQ(json::IntOr(data, "seat", 0), 2);
    EXPECT_EQ(json::Int64Or(data, "sn", 0), 9007199254740993);
    EXPECT_EQ(json::TextOr(data, "name", ""), std::string("a\0b", 3));
    EXPECT_EQ(json::FloatOr(json::Element(json::Member(data, "list"), 0), 0), 1.5f);

    EXPECT_EQ(json::IntOr(data, "sn", -1), -1);
    EXPECT_EQ(json::IntOr(data, "name", -1), -1);
    EXPECT_EQ(json::IntOr(json::Member(data, "list"), "seat", -1), -1);
    EXPECT_TRUE(json::Element(json::Member(data, "absent"), 3).IsNull());
}

TEST(Json, RefusesBrokenAndBottomlessTexts) {
    EXPECT_FALSE(json::Parse(""));
    EXPECT_FALSE(json::Parse(R"({"a":1)"));
    EXPECT_FALSE(json::Parse(std::string(100'000, '[') + std::string(100'000, ']')));

    const struct {
        std::string text;
        const char* fault;
    } cases[] = {
        {std::string(200'000, '{'), "it nests arrays or objects more than 128 deep"},
        {std::string(129, '[') + std::string(129, ']'), "it nests arrays or objects more than 128 deep"},
        {R"({"a":1)", "it is not JSON: Missing a comma or '}' after an object member. at byte 6"},
        {"", "it is not JSON: The document is empty. at byte 0"},
    };
    for (const auto& [text, fault] : cases) {
        std::string found;
        EXPECT_FALSE(json::Parse(text, found));
        EXPECT_EQ(found, fault) << text.substr(0, 20);
    }
    // Brackets within strings nest nothing.
    std::string fault;
    EXPECT_TRUE(json::Parse(std::string(128, '[') + R"("[[[{\"")" + std::string(128, ']'), fault)) << fault;
}

TEST(Json, WritesMembersInOrderAndOnlyFiniteNumbers) {
    auto data = json::Parse(R"({ "b": 1, "a": 2 })").value();
    data["a"].SetDouble(std::numeric_limits<double>::infinity());
    EXPECT_EQ(json::Write(data), R"({"b":1,"a":0.0})");
}

// A number past a double's range leaves the rest of the text readable, and its token as it was written.
TEST(Json, ANumberPastADoublesRangeIsReadAloneAsInfinite) {
    const std::string past = "1" + std::string(400, '0');
    const std::string text = R"({"past":)" + past + R"(,"s":"-1e999 \" 1e999","list":[-2.5e400,7],"next":12})";
    EXPECT_FALSE(json::Parse(text));
    std::string fault = "before";
    const auto data = json::ParseBeyondDoubles(text, fault);
    ASSERT_TRUE(data) << fault;
    EXPECT_EQ(fault, "");
    EXPECT_EQ(json::Member(*data, "past").GetDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(json::Element(json::Member(*data, "list"), 0).GetDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(json::Int64Or(json::Element(json::Member(*data, "list"), 1), 0), 7);
    EXPECT_EQ(json::TextOr(*data, "s", ""), R"(-1e999 " 1e999)");
    EXPECT_EQ(json::Int64Or(*data, "next", 0), 12);
    const auto kept = json::ParseKeepingNumbers(text);
    ASSERT_TRUE(kept);
    EXPECT_EQ(json::TextOr(*kept, "past", ""), past);
    EXPECT_EQ(json::WriteAsWritten(*data, *kept),
              R"({"past":)" + past + R"(,"s":"-1e999 \" 1e999","list":[-2.5e400,7],"next":12})");
    // A text that is no JSON for another cause is still refused with it.
    EXPECT_FALSE(json::ParseBeyondDoubles(R"({"past":)" + past + ",}", fault));
    EXPECT_EQ(fault, "it is not JSON: Missing a name for object member. at byte " + std::to_string(past.size() + 9));
}

}  // namespace
