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
}

TEST(Json, WritesMembersInOrderAndOnlyFiniteNumbers) {
    auto data = json::Parse(R"({ "b": 1, "a": 2 })").value();
    data["a"].SetDouble(std::numeric_limits<double>::infinity());
    EXPECT_EQ(json::Write(data), R"({"b":1,"a":0.0})");
}

}  // namespace
