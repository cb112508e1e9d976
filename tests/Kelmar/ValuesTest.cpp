/*
 * Checks random numbers, local times and addresses against fixed known values, and that input out
 * of range throws.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "Kelmar/DateTime.h"
#include "Kelmar/Exception.h"
#include "Kelmar/IpAddress.h"
#include "Kelmar/Random.h"

namespace Kelmar {
namespace {

TEST(Random, IsTheStandardTwisterAndCopiesShareIt) {
    Random random(5489);
    Random copy = random;
    // 3499211612 is the first output of std::mt19937 with its default seed 5489. The copy
    // continues with the second, so both draw from one state.
    EXPECT_EQ(random.Next(), 3499211612U);
    EXPECT_EQ(copy.Next(), 581869302U);
    EXPECT_FALSE(random.NextBool(0));
    // This is the third output, so NextBool(0) has used none.
    EXPECT_FLOAT_EQ(random.NextFloat(), 3890346734.0F / 4294967296.0F);
    EXPECT_EQ(random.NextUint(5, 5), 5);
    EXPECT_THROW(random.NextUint(6, 5), Exception);
}

TEST(DateTime, IsLocalAndRefusesImpossibleDates) {
    ::setenv("TZ", "<+08>-8", 1);
    ::tzset();
    // The zone set above lies eight hours ahead of UTC; POSIX writes that with a minus sign.
    EXPECT_EQ(DateTime::FromTimeT(0).ToString(), "1970-01-01 08:00:00");
    EXPECT_EQ(DateTime(DateTime(2024, 2, 29).GetTimePoint() + std::chrono::microseconds(250)).ToString(),
              "2024-02-29 00:00:00.000250");
    EXPECT_THROW(DateTime(2023, 2, 29), Exception);
    EXPECT_THROW(DateTime(1399, 1, 1), Exception);
    EXPECT_THROW(DateTime(2024, 13, 1), Exception);
}

TEST(IpAddress, TakesOnlyDottedNumbersAndTwoNames) {
    // The first number becomes the highest byte.
    EXPECT_EQ(IpAddress(" 10.0.0.1 ").GetValue(), 0x0A000001);
    EXPECT_EQ(IpAddress("LocalHost").ToString(), "127.0.0.1");
    EXPECT_EQ(IpAddress("ANY"), IpAddress());
    for (const char* text : {"256.1.1.1", "1.2.3", "1.2.3.x", "1.2.3.", "1.2.3.4.5", "1.2.-3.4", "example.org", ""}) {
        EXPECT_THROW(IpAddress{text}, Exception) << text;
    }
}

}  // namespace
}  // namespace Kelmar
