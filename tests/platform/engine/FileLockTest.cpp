// A lock file's holder, as other programs and a forked child see it.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/FileLock.h"
#include "tests/support/LockFileChanges.h"
#include "tests/support/PausedUnpack.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

namespace morva {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using testing::HasSubstr;

int DescriptorOf(const FileLock& held) {
    int descriptor = -1;
    held.withDescriptor([&](int file) { descriptor = file; });
    return descriptor;
}

constexpr uid_t kOwner = 65534;  // whom a child that root runs becomes, which may not mark what root owns

// Another program that holds the lock file from when it is made until it is let go, and then answers whether `after`
// holds.
class Holder {
public:
    explicit Holder(
        const std::string& path, const std::function<bool()>& before = [] { return true; },
        const std::function<bool()>& after = [] { return true; }) {
        EXPECT_TRUE(::pipe(m_taken) == 0 && ::pipe(m_letGo) == 0);
        m_program.emplace([=, this] {
            if (!before()) {
                return false;
            }
            const FileLock lock =
                FileLock::take(path, {milliseconds(100), milliseconds(100)}, std::chrono::steady_clock::now());
            char byte = 0;
            return ::write(m_taken[1], "t", 1) == 1 && ::read(m_letGo[0], &byte, 1) == 1 && after();
        });
        char byte = 0;
        EXPECT_EQ(::read(m_taken[0], &byte, 1), 1);
    }
    ~Holder() {
        for (const int end : {m_taken[0], m_taken[1], m_letGo[0], m_letGo[1]}) {
            ::close(end);
        }
    }
    [[nodiscard]] bool LetGo() {
        EXPECT_EQ(::write(m_letGo[1], "g", 1), 1);
        return m_program->Succeeds();
    }

private:
    int m_taken[2] = {-1, -1};
    int m_letGo[2] = {-1, -1};
    std::optional<test::AnotherProgram> m_program;
};

bool BecomesOwner(const std::string& folder) {
    return ::chown(folder.c_str(), kOwner, kOwner) == 0 && ::setgid(kOwner) == 0 && ::setuid(kOwner) == 0;
}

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
        return ::write(started[1], "s", 1) == 1 && ::read(letGo[0], &byte, 1) == 1 && DescriptorOf(*held) == -1;
    });
    char byte = 0;
    ASSERT_EQ(::read(started[0], &byte, 1), 1);
    EXPECT_GE(DescriptorOf(*held), 0);
    EXPECT_FALSE(FileLock::tryToTake(path).lock) << "this program holds it";
    held.reset();
    EXPECT_TRUE(FileLock::tryToTake(path).lock) << "the child holds none of it";
    EXPECT_EQ(::write(letGo[1], "g", 1), 1);
    EXPECT_TRUE(child.Succeeds());
    for (const int end : {started[0], started[1], letGo[0], letGo[1]}) {
        ::close(end);
    }
}

// A holder whose lock file another program removes, or replaces, puts a new one of its own back within a round of its
// marks: a newcomer, in the store or in the unpacks, then meets a held lock, and takes it only once the holder lets go.
TEST(FileLockTest, AHolderWhoseLockFileIsRemovedOrReplacedPutsItsOwnBackAndIsWaitedFor) {
    const test::TempFolder disk;
    const std::string path = disk.Path("a.lock");
    std::vector<test::LockFileChange> changes = test::LockFileChanges(disk);
    changes.push_back({"replaced by a folder", [](const std::string& at) {
                           fs::remove(at);
                           fs::create_directory(at);
                           return test::InodeAt(at);
                       }});
    for (const auto& each : changes) {
        SCOPED_TRACE(each.name);
        Holder holder(path);
        const ino_t held = test::InodeAt(path);
        ASSERT_TRUE(test::PutsItsOwnBack(path, held, each.change(path)));
        EXPECT_FALSE(FileLock::tryToTake(path).lock) << "the holder lives";
        EXPECT_TRUE(holder.LetGo());
        EXPECT_TRUE(FileLock::tryToTake(path).lock);
    }
}

// A lock file that it may not mark is no lock that it takes, for a waiter would take its holder for stopped; and a
// holder whose file can no longer be marked makes a new one, which it can mark, and so is still waited for.
TEST(FileLockTest, ALockFileThatCannotBeMarkedIsNotTakenAndOneThatCeasesToBeIsMadeAgain) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a lock file to another owner";
    }
    const test::TempFolder disk;
    const std::string path = disk.Path("a.lock");
    disk.Write("a.lock", "");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(test::SucceedsInAnotherProgram([&] {
        if (!BecomesOwner(disk.Path(""))) {
            return false;
        }
        try {
            static_cast<void>(
                FileLock::take(path, {milliseconds(100), milliseconds(100)}, std::chrono::steady_clock::now()));
        } catch (const LockFailure& failure) {
            disk.Write("answer.txt", failure.what());
            return true;
        }
        return false;
    }));
    EXPECT_EQ(disk.Read("answer.txt"), "cannot mark " + path + " as held: Permission denied");
    EXPECT_TRUE(FileLock::tryToTake(path).lock) << "the refusal let it go";

    fs::remove(path);
    const std::string said = disk.Path("said.txt");
    Holder holder(path, [&] {
        const int log = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        return log >= 0 && ::dup2(log, STDERR_FILENO) >= 0 && BecomesOwner(disk.Path(""));
    });
    ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(test::WaitUntil([&] {
        struct stat standing {};
        return ::stat(path.c_str(), &standing) == 0 && standing.st_uid == kOwner;
    }));
    try {
        static_cast<void>(
            FileLock::take(path, {milliseconds(1'000), milliseconds(1'500)}, std::chrono::steady_clock::now()));
        ADD_FAILURE() << "taken from a living holder";
    } catch (const LockHeldElsewhere& held) {
        EXPECT_THAT(held.what(), HasSubstr("however it marked its work"));
    }
    EXPECT_TRUE(holder.LetGo());
    const std::string lines = disk.Read("said.txt");
    EXPECT_THAT(lines, HasSubstr("cannot mark " + path + " as held: Permission denied"));
    EXPECT_EQ(lines.find("cannot mark"), lines.rfind("cannot mark")) << lines;
    EXPECT_THAT(lines, HasSubstr(path + ", which this program holds, is put back, held: it cannot be marked"));
}

}  // namespace
}  // namespace morva
