// A lock file's holder, as other programs and a forked child see it.
#include <chrono>
#include <optional>
#include <string>

#include <gmock/gmock.h>
#include <unistd.h>

#include "platform/engine/FileLock.h"
#include "tests/support/PausedUnpack.h"
#include "tests/support/TempFolder.h"

namespace morva {
namespace {

using std::chrono::milliseconds;

TEST(FileLockTest, AWaiterGivesUpOnAHolderThatMarksNothingAndOnOneThatMarksPastTheMost) {
    const LockWaits waits{.sinceMark = milliseconds(5'000), .most = milliseconds(60'000)};
    const auto never = std::chrono::steady_clock::duration::max();
    const struct {
        const char* name;
        milliseconds waited;
        std::chrono::steady_clock::duration sinceMark;
        LockVerdict verdict;
    } cases[] = {
        {"within the wait, unmarked", milliseconds(4'999), never, LockVerdict::Wait},
        {"past the wait, unmarked", milliseconds(5'000), never, LockVerdict::Unmarked},
        {"past the wait, marked long ago", milliseconds(9'000), milliseconds(5'000), LockVerdict::Unmarked},
        {"past the wait, marked lately", milliseconds(9'000), milliseconds(4'999), LockVerdict::Wait},
        {"past the most, marked lately", milliseconds(60'000), milliseconds(200), LockVerdict::PastTheMost},
        {"past the most, marked long ago", milliseconds(60'000), milliseconds(5'000), LockVerdict::Unmarked},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(lockVerdict(each.waited, each.sinceMark, waits), each.verdict);
    }
}

// Its copy of the descriptor closes, so that the lock goes with the parent's hold, however long the child lives.
TEST(FileLockTest, AChildForkedWhileALockIsHeldHoldsNoneOfIt) {
    const test::TempFolder disk;
    const std::string path = disk.Path("a.lock");
    std::optional<FileLock> held(
        FileLock::take(path, {milliseconds(100), milliseconds(100)}, std::chrono::steady_clock::now()));
    int started[2];
    int letGo[2];
    ASSERT_TRUE(::pipe(started) == 0 && ::pipe(letGo) == 0);
    test::AnotherProgram child([&] {
        char byte = 0;
        return ::write(started[1], "s", 1) == 1 && ::read(letGo[0], &byte, 1) == 1 && held->descriptor() == -1;
    });
    char byte = 0;
    ASSERT_EQ(::read(started[0], &byte, 1), 1);
    EXPECT_GE(held->descriptor(), 0);
    EXPECT_FALSE(FileLock::tryToTake(path).lock) << "this program holds it";
    held.reset();
    EXPECT_TRUE(FileLock::tryToTake(path).lock) << "the child holds none of it";
    EXPECT_EQ(::write(letGo[1], "g", 1), 1);
    EXPECT_TRUE(child.Succeeds());
    for (const int end : {started[0], started[1], letGo[0], letGo[1]}) {
        ::close(end);
    }
}

}  // namespace
}  // namespace morva
