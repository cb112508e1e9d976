/*
 * Checks how ReadProductList turns the platform's XML into a product list, and that one bad number
 * makes it return no list rather than a partial one.
 */
#include <gtest/gtest.h>

#include "Tavrin/money/ProductList.h"
#include "platform/engine/Log.h"

namespace Tavrin {
namespace {

// The 4 passed in becomes each product's prizeKind. Names match by case, so Name does not replace
// NAME and the lower-case product is not counted, which leaves two. The later GroupID wins with
// its spaces kept, unknown elements are passed over, and the missing Point reads as 0.
TEST(ProductListTest, ElementsAreReadByExactNameAndTheLastOneCounts) {
    const auto list = ReadProductList(4,
                                      "<Any><GroupID>old</GroupID><GroupID> a&amp;b </GroupID><AppID/><Other>x</Other>"
                                      "<VIPLevel>+3</VIPLevel><PlatformNo>-2147483648</PlatformNo>"
                                      "<Product><NAME>n</NAME><Name>x</Name><Amount>150</Amount></Product>"
                                      "<product/><Product/></Any>");
    ASSERT_TRUE(list);
    EXPECT_EQ(std::tie(list->GroupID, list->AppID, list->VIPLevel, list->PlatformNo),
              std::tuple(" a&b ", "", 3, INT32_MIN));
    ASSERT_EQ(list->products.size(), 2U);
    const Brel2::ProductInfo& first = list->products[0];
    EXPECT_EQ(std::tie(first.prizeKind, first.productName, first.amount, first.point), std::tuple(4, "n", 150.0F, 0));
}

TEST(ProductListTest, WhatCannotBeReadWholeIsNoList) {
    for (const char* xml : {"", "<a>", "<!-- nothing -->", "<a><VIPLevel>x</VIPLevel></a>"}) {
        EXPECT_FALSE(ReadProductList(9, xml)) << xml;
    }
    // Neither spaces, fractions, a double sign nor hexadecimal are accepted, and the last number
    // is one past the 32-bit maximum.
    for (const std::string amount : {"", " 1", "1 ", "1.5", "+-1", "0x10", "2147483648"}) {
        EXPECT_FALSE(ReadProductList(9, "<a><Product><Amount>" + amount + "</Amount></Product></a>")) << amount;
    }
}

// A price or a count of coins below 0 would reach the scripts as it came.
TEST(ProductListTest, AProductOfAnAmountBelowZeroIsNoList) {
    for (const std::string element : {"Amount", "Point"}) {
        const auto product = [&](const std::string& number) {
            return "<a><Product><" + element + ">" + number + "</" + element + "></Product></a>";
        };
        morva::forgetRecentErrorLines();
        EXPECT_FALSE(ReadProductList(9, product("-1"))) << element;
        EXPECT_EQ(morva::recentErrorLines(),
                  std::vector<std::string>{"cannot read the product list: " + element + " -1 is below 0"});
        // Both ends of the accepted range: 0 itself is not below 0, and 2147483647 is the largest
        // value that fits.
        EXPECT_TRUE(ReadProductList(9, product("0"))) << element;
        EXPECT_TRUE(ReadProductList(9, product("2147483647"))) << element;
    }
}

}  // namespace
}  // namespace Tavrin
