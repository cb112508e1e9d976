#include <gtest/gtest.h>

#include "platform/engine/LocalStorage.h"
#include "tests/support/TempFolder.h"

namespace morva {
namespace {

using namespace std::literals;

TEST(LocalStorage, KeepsAnyBytesAcrossOpenings) {
    const test::TempFolder folder;
    const std::string key = "'; DROP TABLE data; --";
    LocalStorage storage;
    ASSERT_TRUE(storage.open(folder.Path("a.db")));
    EXPECT_TRUE(storage.setItem(key, "old") && storage.setItem(key, "a\0b"s) && storage.setItem("", {}));
    EXPECT_TRUE(storage.setItem("gone", "x") && storage.removeItem("gone"));
    storage.close();
    EXPECT_FALSE(storage.setItem("closed", "x"));

    ASSERT_TRUE(storage.open(folder.Path("a.db")));
    EXPECT_EQ(storage.getItem(key), "a\0b"s);
    EXPECT_EQ(storage.getItem(""), "");
    EXPECT_EQ(storage.getItem("gone"), std::nullopt);
}

TEST(LocalStorage, LeavesAFileThatIsNoDatabaseAlone) {
    const test::TempFolder folder;
    const std::string content(200, 'x');
    LocalStorage storage;
    EXPECT_FALSE(storage.open(folder.Write("a.db", content)));
    EXPECT_FALSE(storage.setItem("key", "value"));
    EXPECT_EQ(folder.Read("a.db"), content);
}

}  // namespace
}  // namespace morva
