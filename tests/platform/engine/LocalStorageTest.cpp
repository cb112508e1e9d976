/*
 * Runs the local storage against database files in a temporary folder. Values are written, the
 * storage is closed and opened again, and the values are read back, so the answers come from the
 * disk and not from memory. A second holder of the same file then plays another program, to show
 * when a write waits and when it gives up.
 */
#include <chrono>

#include <gmock/gmock.h>

#include "platform/engine/LocalStorage.h"
#include "tests/support/HeldDatabase.h"
#include "tests/support/TempFolder.h"

namespace morva {
namespace {

using namespace std::literals;

TEST(LocalStorage, KeepsAnyBytesAcrossOpenings) {
    const test::TempFolder folder;
    const std::string key = "'; DROP TABLE data; --";
    LocalStorage storage;
    ASSERT_TRUE(storage.open(folder.Path("a.db")));
    // The second write to the key replaces "old". The s suffix keeps all three bytes of "a\0b"; a
    // plain literal would end at the zero byte.
    EXPECT_TRUE(storage.setItem(key, "old") && storage.setItem(key, "a\0b"s) && storage.setItem("", {}));
    EXPECT_TRUE(storage.setItem("gone", "x") && storage.removeItem("gone"));
    storage.close();
    EXPECT_FALSE(storage.setItem("closed", "x"));

    ASSERT_TRUE(storage.open(folder.Path("a.db")));
    EXPECT_EQ(storage.getItem(key), "a\0b"s);
    // An empty value still counts as stored: a missing key would give std::nullopt, which is not
    // equal to "".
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

// Programs on one folder share its storage: a write waits while another program holds the file's write lock, up to its
// bound, and fails with the cause past that.
TEST(LocalStorage, AWriteWaitsForAnotherProgramsLockUpToItsBound) {
    const test::TempFolder folder;
    const std::string path = folder.Path("a.db");
    LocalStorage storage;
    ASSERT_TRUE(storage.open(path));
    {
        const test::HeldDatabase other(path, "data", std::chrono::milliseconds(200));
        testing::internal::CaptureStderr();
        EXPECT_TRUE(storage.setItem("mine", "1"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    EXPECT_EQ(storage.getItem("other"), "program");

    // Held with no time given, the lock outlasts the write's bound. The refused write must leave
    // the "1" from before in place.
    test::HeldDatabase other(path, "data");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(storage.setItem("mine", "2"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "cannot write to local storage " + path + ": database is locked\n");
    EXPECT_TRUE(other.Release());
    EXPECT_EQ(storage.getItem("mine"), "1");
}

}  // namespace
}  // namespace morva
