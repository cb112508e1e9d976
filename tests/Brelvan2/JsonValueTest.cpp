#include <gtest/gtest.h>

#include "Brel2/Types/JsonValue.h"
#include "Kelmar/Exception.h"

namespace Brel2 {
namespace {

TEST(JsonValue, IsWrittenCompactAndSortedWithALineFeed) {
    JsonValue element;
    element.SetString("é", std::wstring(L"魚\n"));
    JsonArray list;
    list.Append(element);
    element.Clear();
    list.Append(element);

    JsonValue value;
    ASSERT_TRUE(value.TryParse("5 // no object yet"));
    JsonValue sameValue = value;
    value.SetInt("b", -1);
    sameValue.SetUint("a", 4294967295U);
    value.SetArray("Z", list);
    EXPECT_EQ(value.ToString(), "{\"Z\":[{\"é\":\"魚\\n\"},{}],\"a\":4294967295,\"b\":-1}\n");
}

TEST(JsonValue, AQueryConvertsWhatFitsAndOtherwiseLeavesItsArgument) {
    JsonValue value;
    ASSERT_TRUE(value.TryParse(R"({"minus":-1,"big":5000000000,"flag":true,"text":"7","object":{"n":1}})"));
    std::string text = "kept";
    unsigned number = 9;
    EXPECT_FALSE(value.QueryString("missing", text) || value.QueryString("object", text));
    EXPECT_FALSE(value.QueryUint("minus", number) || value.QueryUint("big", number) || value.QueryUint("text", number));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(number, 9U);

    std::int64_t big = 0;
    EXPECT_TRUE(value.QueryString("flag", text) && value.QueryInt64("big", big));
    EXPECT_EQ(text, "true");
    EXPECT_EQ(big, 5000000000);

    JsonValue member;
    ASSERT_TRUE(value.QueryValue("object", member));
    member.SetInt("n", 2);
    ASSERT_TRUE(value.QueryValue("object", member));
    EXPECT_EQ(member.ToString(), "{\"n\":1}\n");
}

TEST(JsonValue, BadTextIsRefusedWithAReason) {
    for (const std::string& text : {std::string(), std::string("{\"a\":"), std::string(100000, '[')}) {
        const JsonValue::ParseResult result = JsonValue().TryParse(text);
        EXPECT_FALSE(result.success);
        EXPECT_NE(result.messages, "");
    }
}

TEST(JsonArray, SharesAnArrayAndRefusesAnythingElse) {
    EXPECT_THROW(JsonArray{JsonValue::EmptyObject()}, Kelmar::Exception);

    JsonValue value;
    ASSERT_TRUE(value.TryParse("[1.5]"));
    JsonArray array(value);
    array.Append(value);
    EXPECT_EQ(value.ToString(), "[1.5,[1.5]]\n");
    EXPECT_EQ(Translate(array.At(0).GetType()), "DOUBLE");
    EXPECT_EQ(array.At(2).GetType(), JsonValueType::Null);
    EXPECT_EQ(array.Size(), 2U);
}

}  // namespace
}  // namespace Brel2
