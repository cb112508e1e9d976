#include <gtest/gtest.h>

#include "desktop/java/JavaStandIn.h"
#include "platform/java/Java.h"

namespace {

TEST(Java, ACallFindsOnlyTheMethodOfItsOwnSignature) {
    const auto side = std::make_shared<desktop::JavaStandIn>();
    side->Define({"a/Device", "Repeat", "(Ljava/lang/String;IZ)Ljava/lang/String;"}, [](auto arguments) {
        return std::get<std::string>(arguments[0]) + std::to_string(std::get<int>(arguments[1]));
    });
    side->Answer({"a/Device", "Get", "()La/Device;"}, java::Object{"a/Device", std::make_shared<int>()});
    side->Answer({"a/Device", "Level", "([Ljava/lang/String;)J"}, std::int64_t{7});
    java::SetBackend(side);

    EXPECT_EQ(java::CallStatic<std::string>("a/Device", "Repeat", "x", 3, true), "x3");
    // Without the bool the signature lacks its Z and no longer matches.
    EXPECT_EQ(java::CallStatic<std::string>("a/Device", "Repeat", "x", 3), "");
    EXPECT_FALSE(java::TryCallStatic("a/Other", "Repeat", "x", 3, true));
    // Calls that found no method are recorded too, even the one to a/Other.
    EXPECT_EQ(side->CallsTo("Repeat").size(), 3);

    const java::Object device = java::CallStaticForObject("a/Device", "Get", "a/Device");
    EXPECT_EQ(java::Call<std::int64_t>(device, "a/Device", "Level", java::TextArray{"a"}), 7);
    EXPECT_EQ(java::Call<std::int64_t>({}, "a/Device", "Level", java::TextArray{"a"}), 0);

    java::SetBackend(nullptr);
    EXPECT_EQ(java::CallStatic<std::string>("a/Device", "Repeat", "x", 3, true), "");
}

}  // namespace
