// One unpack at a time in a folder, across programs, undone before the next; and what no unpack may write.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/engine/FileLock.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "tests/support/Killed.h"
#include "tests/support/LockFileChanges.h"
#include "tests/support/PausedUnpack.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnpackFolderTest.h"
#include "tests/support/Wait.h"
#include "tests/support/ZipArchive.h"

namespace morva {
namespace {

namespace fs = std::filesystem;
using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

constexpr int kModuleFiles = 30;

class UnpackLockTest : public test::UnpackFolderTest {
protected:
    UnpackLockTest() : UnpackFolderTest("200") {}

    // Of a module whose files have the same sizes in every version.
    std::string Version(int version) const {
        desktop::ZipEntries entries;
        for (int number = 0; number < kModuleFiles; ++number) {
            entries.emplace_back("module/f" + std::to_string(100 + number), std::to_string(version));
        }
        entries.emplace_back("module/v" + std::to_string(version) + "/only", "");
        return disk.Write("v" + std::to_string(version) + ".zip", test::MakeZip(entries));
    }
    // The cause of the failure, or "unpacked".
    std::string Unpack(const std::string& archive) const {
        try {
            extractZip(archive, disk.Path("writable"));
            return "unpacked";
        } catch (const std::runtime_error& error) {
            return error.what();
        }
    }
};

// A is stopped half-way through its moves from version 1 to 2, holding the lock; B, another program, cannot take it
// within its wait and changes nothing, and neither does a start meanwhile; A is killed; C's start undoes A whole before
// anything else, and the module is version 1 file by file, until an unpack of version 3 makes it that whole.
TEST_F(UnpackLockTest, AKilledUnpackIsUndoneWholeBeforeAnyOtherProgramUnpacksThere) {
    ASSERT_EQ(Unpack(Version(1)), "unpacked");
    const std::string first = disk.Listing("writable");
    const std::string second = Version(2);
    const std::string third = Version(3);
    test::StoppedUnpack a(kModuleFiles / 2, [&] { return Unpack(second) == "unpacked"; });
    ASSERT_TRUE(a.IsStopped());
    const std::string stopped = disk.Listing("writable");
    EXPECT_NE(stopped, first);
    EXPECT_TRUE(test::SucceedsInAnotherProgram([&] {
        const std::string refusal = Unpack(third);
        disk.Write("b.txt", refusal);
        return refusal.find("another program holds it, and did not let it go within 200 ms") != std::string::npos;
    })) << disk.Read("b.txt");
    EXPECT_THAT(disk.Read("b.txt"), HasSubstr("cannot take the lock of the unpacks in " + disk.Path("writable")));
    // The start's sweep does not wait for a holder, however long the wait that a change would give it.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(test::SucceedsInAnotherProgram([&] {
        Settings::set("unpack.lockWaitMilliseconds", "30000");
        return !undoUnfinishedUnpacks(disk.Path("writable"));
    }));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                AllOf(HasSubstr("another program changes the content of " + disk.Path("writable") +
                                " now; what unpacks left there is undone before the next change"),
                      Not(HasSubstr("did not let it go"))));
    EXPECT_EQ(disk.Listing("writable"), stopped);

    ASSERT_TRUE(a.Kill());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(test::SucceedsInAnotherProgram([&] {
        files.setWritablePath(disk.Path("writable"));
        return Unpack(third) == "unpacked";
    }));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("and put back what it had moved"));
    EXPECT_FALSE(HasStagingFolder());
    for (int number = 0; number < kModuleFiles; ++number) {
        EXPECT_EQ(disk.Read("writable/module/f" + std::to_string(100 + number)), "3") << number;
    }
    EXPECT_TRUE(disk.Has("writable/module/v1/only") && disk.Has("writable/module/v3/only"));
    EXPECT_FALSE(disk.Has("writable/module/v2"));

    // Undone alone, it leaves the module as it was.
    const std::string whole = disk.Listing("writable");
    test::StoppedUnpack again(kModuleFiles / 2, [&] { return Unpack(second) == "unpacked"; });
    ASSERT_TRUE(again.IsStopped());
    ASSERT_TRUE(again.Kill());
    ASSERT_TRUE(HasStagingFolder());
    EXPECT_TRUE(undoUnfinishedUnpacks(disk.Path("writable")));
    EXPECT_EQ(disk.Listing("writable"), whole);
}

// A holder that lives is waited for, at whatever step it is, by an unpack and by a try once a frame, long past the wait
// and up to the most wait however long it works; one that is stopped is given up on once the wait has passed since
// it stopped.
TEST_F(UnpackLockTest, ALivingHolderIsWaitedForAtEveryStepAndAStoppedOneIsGivenUpOn) {
    using std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;
    constexpr milliseconds kWait(1'000);
    Settings::set("unpack.lockWaitMilliseconds", std::to_string(kWait.count()));
    ASSERT_EQ(Unpack(Version(1)), "unpacked");
    const std::string second = Version(2);
    const std::string third = Version(3);
    const std::string writable = disk.Path("writable");
    // As a try once a frame that began this long ago answers: "waits", "taken", or the refusal.
    const auto tryAfter = [&](milliseconds waited) {
        try {
            return std::string(UnpackLock::tryToTake(writable, waited) ? "taken" : "waits");
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
    };
    const auto tryEachFrame = [&] {
        const Clock::time_point first = Clock::now();
        std::string answer;
        EXPECT_TRUE(test::WaitUntil([&] {
            answer = tryAfter(std::chrono::duration_cast<milliseconds>(Clock::now() - first));
            return answer != "waits";
        }));
        return answer;
    };
    // The steps that the issue of a busy machine named: a move, a long sync, what a patch does under the lock once its
    // files are in place and once they are kept, and its records, outside any unpack.
    const struct {
        const char* step;
        std::function<bool(const std::function<void()>& pause)> work;
    } holders[] = {
        {"before a move",
         [&](const std::function<void()>& pause) {
             setExtractionHook([&](std::size_t step) {
                 if (step == kModuleFiles / 2) {
                     pause();
                 }
             });
             return Unpack(second) == "unpacked";
         }},
        {"while it syncs",
         [&](const std::function<void()>& pause) {
             setDiskHook([&](DiskChange change, const fs::path&, const fs::path&) {
                 if (change == DiskChange::Sync) {
                     pause();
                 }
                 return std::error_code();
             });
             return Unpack(second) == "unpacked";
         }},
        {"before it keeps what it unpacked",
         [&](const std::function<void()>& pause) {
             extractZip(second, writable, [&] {
                 pause();
                 return true;
             });
             return true;
         }},
        {"once it has kept it",
         [&](const std::function<void()>& pause) {
             extractZip(second, writable, {}, pause);
             return true;
         }},
        {"outside an unpack",
         [&](const std::function<void()>& pause) {
             const UnpackLock lock(writable);
             pause();
             return true;
         }},
    };
    for (const auto& each : holders) {
        SCOPED_TRACE(each.step);
        test::PausedProgram holder(each.work);
        ASSERT_TRUE(holder.IsPaused());
        const Clock::time_point paused = Clock::now();
        test::AnotherProgram waiter([&] {
            const std::string answer = Unpack(third);
            disk.Write("waiter.txt", answer);
            return answer == "unpacked";
        });
        ASSERT_TRUE(test::WaitUntil([&] { return Clock::now() - paused > kWait + kLockMarkInterval; }));
        EXPECT_EQ(tryAfter(milliseconds(50'000)), "waits");
        EXPECT_TRUE(holder.Finish());
        EXPECT_TRUE(waiter.Succeeds()) << disk.Read("waiter.txt");
        EXPECT_EQ(disk.Read("writable/module/f100"), "3");
    }

    // However long it works, it is waited for no longer than the most wait.
    Settings::set("unpack.lockMostWaitMilliseconds", "1500");
    for (const bool isTriedEachFrame : {false, true}) {
        SCOPED_TRACE(isTriedEachFrame ? "living, tried each frame" : "living, unpacked");
        test::PausedProgram living(holders[0].work);
        ASSERT_TRUE(living.IsPaused());
        EXPECT_THAT(isTriedEachFrame ? tryEachFrame() : Unpack(third),
                    HasSubstr("another program holds it, and did not let it go within 1500 ms, however it marked its "
                              "work"));
        EXPECT_TRUE(living.Finish());
    }
    Settings::set("unpack.lockMostWaitMilliseconds", "60000");

    Settings::set("unpack.lockWaitMilliseconds", "300");
    for (const bool isTriedEachFrame : {false, true}) {
        SCOPED_TRACE(isTriedEachFrame ? "stopped, tried each frame" : "stopped, unpacked");
        test::StoppedUnpack stopped(kModuleFiles / 2, [&] { return Unpack(second) == "unpacked"; });
        ASSERT_TRUE(stopped.IsStopped());
        const std::string listing = disk.Listing("writable");
        EXPECT_THAT(isTriedEachFrame ? tryEachFrame() : Unpack(third),
                    HasSubstr("another program holds it, and did not let it go within 300 ms of its last sign of "
                              "work"));
        EXPECT_EQ(disk.Listing("writable"), listing);
        EXPECT_TRUE(stopped.Kill());
        EXPECT_TRUE(undoUnfinishedUnpacks(writable));
    }
}

// Whether the process has the file of that path open, as /proc tells.
bool HasOpen(pid_t process, const std::string& path) {
    std::error_code unreadable;
    for (const auto& each : fs::directory_iterator("/proc/" + std::to_string(process) + "/fd", unreadable)) {
        std::error_code unknown;
        if (fs::read_symlink(each.path(), unknown) == path) {
            return true;
        }
    }
    return false;
}

// A program that waited on the lock file while it was replaced, as a person or another version might, takes the file
// that stands there once the holder lets go: no two programs hold the lock at once, and neither undoes what the
// other unpacks.
TEST_F(UnpackLockTest, AProgramThatWaitedOnALockFileThatWasReplacedTakesTheOneThatStandsThere) {
    Settings::set("unpack.lockWaitMilliseconds", "5000");
    const std::string writable = disk.Path("writable");
    const std::string lockFile = disk.Path("writable/.unpack.lock");
    test::PausedProgram first([&](const std::function<void()>& pause) {
        const UnpackLock lock(writable);
        pause();
        return true;
    });
    ASSERT_TRUE(first.IsPaused());
    int taken[2];
    int letGo[2];
    ASSERT_TRUE(::pipe(taken) == 0 && ::pipe(letGo) == 0);
    test::AnotherProgram second([&] {
        const UnpackLock lock(writable);
        char byte = 0;
        return ::write(taken[1], "t", 1) == 1 && ::read(letGo[0], &byte, 1) == 1;
    });
    ASSERT_TRUE(test::WaitUntil([&] { return HasOpen(second.Id(), lockFile); }));
    fs::rename(disk.Write("writable/replacement", ""), lockFile);
    EXPECT_TRUE(first.Finish());
    char byte = 0;
    ASSERT_EQ(::read(taken[0], &byte, 1), 1);
    EXPECT_FALSE(UnpackLock::tryToTake(writable, std::chrono::milliseconds(0))) << "the second holds it";
    EXPECT_EQ(::write(letGo[1], "g", 1), 1);
    EXPECT_TRUE(second.Succeeds());
    EXPECT_TRUE(UnpackLock::tryToTake(writable, std::chrono::milliseconds(0)));
    for (const int end : {taken[0], taken[1], letGo[0], letGo[1]}) {
        ::close(end);
    }
}

// A living holder whose lock file another program removes, or replaces, puts its own back: the start's sweep of a
// newcomer finds it held and leaves the holder's staging alone, and the holder's unpack ends whole.
TEST_F(UnpackLockTest, TheSweepLeavesALivingHoldersUnpackAloneWhenItsLockFileIsRemovedOrReplaced) {
    const std::string writable = disk.Path("writable");
    const std::string lockFile = disk.Path("writable/.unpack.lock");
    for (const auto& each : test::LockFileChanges(disk)) {
        SCOPED_TRACE(each.name);
        ASSERT_EQ(Unpack(Version(1)), "unpacked");
        const std::string second = Version(2);
        test::PausedUnpack a(kModuleFiles / 2, [&] { return Unpack(second) == "unpacked"; });
        ASSERT_TRUE(a.IsPaused());
        ASSERT_TRUE(HasStagingFolder());
        const std::string paused = disk.Listing("writable");
        const ino_t held = test::InodeAt(lockFile);
        ASSERT_TRUE(test::PutsItsOwnBack(lockFile, held, each.change(lockFile)));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(undoUnfinishedUnpacks(writable));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    AllOf(HasSubstr("another program changes the content of " + writable + " now"),
                          Not(HasSubstr("did not end"))));
        EXPECT_EQ(disk.Listing("writable"), paused);
        EXPECT_TRUE(a.Finish());
        for (int number = 0; number < kModuleFiles; ++number) {
            EXPECT_EQ(disk.Read("writable/module/f" + std::to_string(100 + number)), "2") << number;
        }
        EXPECT_FALSE(HasStagingFolder());
    }
}

// A newcomer that comes within the holder's round of marks, before it puts its own lock file back (the holder is
// stopped here, so that it does not), takes a new lock file: its start's sweep leaves the staging folder that the
// living holder holds alone, and an unpack waits for it and then gives up with its cause; the holder's unpack ends
// whole. A staging folder whose program was killed is still undone by the next start.
TEST_F(UnpackLockTest, ANewcomerWithinTheHoldersRoundOfMarksLeavesItsLivingUnpackAlone) {
    const std::string writable = disk.Path("writable");
    const std::string lockFile = disk.Path("writable/.unpack.lock");
    for (const auto& each : test::LockFileChanges(disk)) {
        SCOPED_TRACE(each.name);
        ASSERT_EQ(Unpack(Version(1)), "unpacked");
        const std::string second = Version(2);
        const std::string third = Version(3);
        test::PausedUnpack a(kModuleFiles / 2, [&] { return Unpack(second) == "unpacked"; });
        ASSERT_TRUE(a.IsPaused());
        const std::string paused = disk.Listing("writable");
        ASSERT_TRUE(a.Stop());
        static_cast<void>(each.change(lockFile));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(undoUnfinishedUnpacks(writable));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    AllOf(HasSubstr("another program changes the content of " + writable + " now"),
                          Not(HasSubstr("did not end"))));
        EXPECT_EQ(disk.Listing("writable"), paused);
        EXPECT_TRUE(test::SucceedsInAnotherProgram([&] {
            Settings::set("unpack.lockMostWaitMilliseconds", "300");
            const std::string refusal = Unpack(third);
            disk.Write("b.txt", refusal);
            return refusal.find("cannot take the lock of the unpacks in " + writable +
                                ": another program is unpacking in " + writable + "/.unzip-") == 0 &&
                   refusal.find("did not end within 300 ms") != std::string::npos;
        })) << disk.Read("b.txt");
        EXPECT_EQ(disk.Listing("writable"), paused);
        a.GoOn();
        EXPECT_TRUE(a.Finish());
        for (int number = 0; number < kModuleFiles; ++number) {
            EXPECT_EQ(disk.Read("writable/module/f" + std::to_string(100 + number)), "2") << number;
        }
        EXPECT_FALSE(HasStagingFolder());
    }
    // Killed, its program holds nothing.
    test::StoppedUnpack killed(kModuleFiles / 2, [&] { return Unpack(Version(4)) == "unpacked"; });
    ASSERT_TRUE(killed.IsStopped());
    ASSERT_TRUE(killed.Kill());
    EXPECT_TRUE(undoUnfinishedUnpacks(writable));
    EXPECT_FALSE(HasStagingFolder());
    EXPECT_EQ(disk.Read("writable/module/f100"), "2");
}

// A holder whose lock file was removed and taken by another program before its marks put its own back does not fight
// for the path, and begins no unpack while the other holds it, so that two never unpack into one module at once.
TEST_F(UnpackLockTest, AHolderWhoseLockFileAnotherProgramTookBeginsNoUnpack) {
    const std::string writable = disk.Path("writable");
    const std::string lockFile = disk.Path("writable/.unpack.lock");
    ASSERT_EQ(Unpack(Version(1)), "unpacked");
    const std::string first = disk.Listing("writable");
    const std::string second = Version(2);
    test::PausedProgram a([&](const std::function<void()>& pause) {
        const UnpackLock lock(writable);
        pause();
        const std::string refusal = Unpack(second);
        disk.Write("a.txt", refusal);
        return refusal == "cannot take the lock of the unpacks in " + writable +
                              ": another program took its lock file after the one that this program held was "
                              "removed or replaced, and no unpack of this program begins there until it lets go";
    });
    ASSERT_TRUE(a.IsPaused());
    ASSERT_TRUE(a.Stop());
    fs::remove(lockFile);
    int taken[2];
    int letGo[2];
    ASSERT_TRUE(::pipe(taken) == 0 && ::pipe(letGo) == 0);
    test::AnotherProgram b([&] {
        const UnpackLock lock(writable);
        char byte = 0;
        return ::write(taken[1], "t", 1) == 1 && ::read(letGo[0], &byte, 1) == 1;
    });
    char byte = 0;
    ASSERT_EQ(::read(taken[0], &byte, 1), 1);
    const ino_t held = test::InodeAt(lockFile);
    a.GoOn();
    EXPECT_TRUE(a.Finish()) << disk.Read("a.txt");
    EXPECT_EQ(test::InodeAt(lockFile), held) << "the other program's lock file stays";
    EXPECT_EQ(::write(letGo[1], "g", 1), 1);
    EXPECT_TRUE(b.Succeeds());
    EXPECT_EQ(disk.Listing("writable"), first);
    for (const int end : {taken[0], taken[1], letGo[0], letGo[1]}) {
        ::close(end);
    }
}

// A lock file that cannot be opened or locked is no holder: the unpack fails with that cause before it writes, and the
// start's sweep leaves what an unpack left for a later start, with the cause in its line.
TEST_F(UnpackLockTest, ALockThatCannotBeTakenForAnotherCauseIsAFailureWithThatCause) {
    disk.Write("writable/kept.txt", "old");
    const std::string archive = disk.Write("a.zip", test::MakeZip({{"kept.txt", "new"}, {"fresh/b.txt", "b"}}));
    const std::string before = disk.Listing("writable");
    for (const std::errc failure : {std::errc::permission_denied, std::errc::too_many_files_open}) {
        const std::string cause = std::make_error_code(failure).message();
        SCOPED_TRACE(cause);
        setDiskHook([&](DiskChange change, const fs::path&, const fs::path&) {
            return change == DiskChange::Lock ? std::make_error_code(failure) : std::error_code();
        });
        EXPECT_THAT(Unpack(archive),
                    AllOf(HasSubstr("cannot open " + disk.Path("writable/.unpack.lock") + ": " + cause),
                          Not(HasSubstr("another program"))));
        EXPECT_EQ(disk.Listing("writable"), before);
        setDiskHook({});
    }
    ASSERT_TRUE(test::DiesOfKill(
        [&] { extractZip(archive, disk.Path("writable"), []() -> bool { test::KillThisProcess(); }); }));
    setDiskHook([&](DiskChange change, const fs::path&, const fs::path&) {
        return change == DiskChange::Lock ? std::make_error_code(std::errc::too_many_files_open) : std::error_code();
    });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(undoUnfinishedUnpacks(disk.Path("writable")));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                AllOf(HasSubstr(".unpack.lock: Too many open files"), HasSubstr("stays for a later start")));
    EXPECT_EQ(disk.Read("writable/kept.txt"), "new");
    setDiskHook({});
    EXPECT_TRUE(undoUnfinishedUnpacks(disk.Path("writable")));
    EXPECT_EQ(disk.Listing("writable"), before);
}

// What stands in the lock file's place that is no regular file is set aside with a line, and the lock taken: by the
// start's sweep, once a kill has left an unpack to undo, and by an unpack. A lock file that its owner may only read is
// taken as it is, since a flock and its marks need no more.
TEST_F(UnpackLockTest, ALockFileThatIsNoRegularFileIsSetAsideAndOneThatCanOnlyBeReadIsTaken) {
    const std::string writable = disk.Path("writable");
    const std::string lockFile = disk.Path("writable/.unpack.lock");
    disk.Write("writable/kept.txt", "old");
    const std::string archive = disk.Write("a.zip", test::MakeZip({{"kept.txt", "new"}, {"fresh/b.txt", "b"}}));
    const struct {
        const char* kind;
        std::function<void()> make;
    } odd[] = {
        {"a folder", [&] { fs::create_directory(lockFile); }},
        {"a symbolic link", [&] { fs::create_symlink(disk.Write("elsewhere", ""), lockFile); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lockFile.c_str(), 0600), 0); }},
    };
    for (const auto& each : odd) {
        SCOPED_TRACE(each.kind);
        ASSERT_TRUE(
            test::DiesOfKill([&] { extractZip(archive, writable, []() -> bool { test::KillThisProcess(); }); }));
        fs::remove(lockFile);
        each.make();
        const fs::file_type made = fs::symlink_status(lockFile).type();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(undoUnfinishedUnpacks(writable));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr(lockFile + " is no regular file, as a lock file must be; it is set aside as " + lockFile +
                              ".damaged"));
        EXPECT_EQ(disk.Read("writable/kept.txt"), "old");
        EXPECT_EQ(fs::symlink_status(lockFile + ".damaged").type(), made);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(lockFile)));
        fs::remove(lockFile + ".damaged");
        fs::remove(lockFile);
        each.make();
        EXPECT_EQ(Unpack(archive), "unpacked");
        EXPECT_EQ(disk.Read("writable/kept.txt"), "new");
        fs::remove(lockFile + ".damaged");
        disk.Write("writable/kept.txt", "old");
    }

    // Run by root, the child takes the part of the folder's owner, who is not root and may not write what is 0400.
    fs::permissions(lockFile, fs::perms::owner_read);
    EXPECT_TRUE(test::SucceedsInAnotherProgram([&] {
        if (::geteuid() == 0) {
            constexpr uid_t kOwner = 65534;
            for (const auto& each : fs::recursive_directory_iterator(disk.Path(""))) {
                static_cast<void>(::lchown(each.path().c_str(), kOwner, kOwner));
            }
            if (::chown(disk.Path("").c_str(), kOwner, kOwner) != 0 || ::setgid(kOwner) != 0 || ::setuid(kOwner) != 0) {
                return false;
            }
        }
        const std::string answer = Unpack(archive);
        disk.Write("answer.txt", answer);
        return answer == "unpacked";
    })) << disk.Read("answer.txt");
    EXPECT_EQ(disk.Read("writable/kept.txt"), "new");
    EXPECT_EQ(fs::status(lockFile).permissions(), fs::perms::owner_read);
}

// Each is refused before the first write, and the next archive, which can be made, unpacks; a file that the archive
// names twice can be made, the later one kept.
TEST_F(UnpackLockTest, AnEntryThatCanNeverBeMadeIsRefusedBeforeTheFirstWrite) {
    disk.Write("writable/kept.txt", "old");
    const std::string before = disk.Listing("writable");
    std::string deep;
    for (int step = 0; step < 2100; ++step) {
        deep += "d/";
    }
    std::string long_path;
    for (int step = 0; step < 21; ++step) {
        long_path += std::string(200, 'p') + "/";
    }
    const struct {
        std::string entry;
        std::string refusal;
    } cases[] = {
        {"bulk/" + std::string(300, 'n') + "/x.txt", "has a step of 300 bytes, longer than the 255 of a name"},
        {deep + "x.txt", "lies 2101 steps deep, more than the limit of 64"},
        {long_path + "x.txt", "bytes, longer than the 4095 of a path on its disk"},
        {std::string(256, 'f'), "has a step of 256 bytes"},
    };
    std::size_t writes = 0;
    setDiskHook([&](DiskChange change, const fs::path&, const fs::path&) {
        writes += change == DiskChange::Write;
        return std::error_code();
    });
    for (const auto& each : cases) {
        SCOPED_TRACE(each.refusal);
        const std::string archive = disk.Write("a.zip", test::MakeZip({{"first.txt", "1"}, {each.entry, "x"}}));
        EXPECT_THAT(Unpack(archive), HasSubstr(each.refusal));
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(disk.Listing("writable"), before);
        EXPECT_EQ(Unpack(disk.Write("b.zip", test::MakeZip({{"kept.txt", "new"}}))), "unpacked");
        EXPECT_EQ(disk.Read("writable/kept.txt"), "new");
        disk.Write("writable/kept.txt", "old");
        writes = 0;
    }
    // A name that the archive itself uses as a file and as a folder, in either order, with much between them.
    const std::string between(1 << 20, 'b');
    const struct {
        std::string first;
        std::string second;
        std::string refusal;
    } clashes[] = {
        {"a", "a/b", "needs the folder " + disk.Path("writable/a") + ", which an earlier entry names as a file"},
        {"a", "a/b/c", "needs the folder " + disk.Path("writable/a") + ", which an earlier entry names as a file"},
        {"a/", "a", "names the file " + disk.Path("writable/a") + ", which an earlier entry needs as a folder"},
        {"a/b", "a", "names the file " + disk.Path("writable/a") + ", which an earlier entry needs as a folder"},
    };
    for (const auto& each : clashes) {
        SCOPED_TRACE(each.first + " then " + each.second);
        const std::string archive = disk.Write(
            "a.zip", test::MakeZip({{each.first, "1"}, {"big/0", between}, {"big/1", between}, {each.second, "2"}}));
        EXPECT_THAT(Unpack(archive), HasSubstr(each.refusal));
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(disk.Listing("writable"), before);
        EXPECT_EQ(Unpack(disk.Write("b.zip", test::MakeZip({{"kept.txt", "new"}, {"./kept.txt", "newer"}}))),
                  "unpacked");
        EXPECT_EQ(disk.Read("writable/kept.txt"), "newer");
        disk.Write("writable/kept.txt", "old");
        writes = 0;
    }
    Settings::set("unpack.maxDepth", "2");
    EXPECT_THAT(Unpack(disk.Write("a.zip", test::MakeZip({{"a/b/c", "x"}}))), HasSubstr("lies 3 steps deep"));
    EXPECT_EQ(Unpack(disk.Write("a.zip", test::MakeZip({{"a/b", "x"}}))), "unpacked");
}

// What an earlier version left, whose plan names a path that cannot exist on this disk: the undo takes it for one that
// is absent, puts back the rest and removes the staging folder, and the next unpack begins.
TEST_F(UnpackLockTest, APlanNamingPathsThatCannotExistIsUndoneAsIfTheyWereAbsent) {
    disk.Write("writable/kept.txt", "new");
    disk.Write("writable/file", "a file");
    std::string deep;
    for (int step = 0; step < 2100; ++step) {
        deep += "d/";
    }
    const std::string paths[] = {"bulk/" + std::string(300, 'n') + "/x.txt", deep + "x.txt", "file/below/x.txt"};
    // As deep as the disk lets folders go, so that each step is looked at.
    fs::create_directories(disk.Path("writable/") + deep.substr(0, 2000));
    for (std::size_t index = 0; index < std::size(paths); ++index) {
        const std::string staging = "writable/.unzip-Cant0" + std::to_string(index);
        const fs::path named(paths[index]);
        // Its first move was made, and its second too, as far as its staged file shows.
        disk.Write(staging + "/plan", R"({"folder":".","made":[")" + named.parent_path().string() +
                                          R"("],"moves":[["kept.txt","0"],[")" + paths[index] + R"(","1"]]})");
        disk.Write(staging + "/0.old", "old");
    }
    testing::internal::CaptureStderr();
    EXPECT_TRUE(undoUnfinishedUnpacks(disk.Path("writable")));
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_THAT(logged, AllOf(HasSubstr("put back what it had moved"), Not(HasSubstr("cannot"))));
    EXPECT_FALSE(HasStagingFolder());
    EXPECT_EQ(disk.Read("writable/kept.txt"), "old");
    EXPECT_EQ(Unpack(disk.Write("b.zip", test::MakeZip({{"kept.txt", "newer"}}))), "unpacked");
}

// An archive unpacked into the writable folder cannot replace what the program keeps there; into another folder, the
// same names are plain files.
TEST_F(UnpackLockTest, AnEntryThatNamesTheProgramsOwnFilesIsRefusedAndTheyStay) {
    for (const char* own :
         {"install.key", "UserValues.json", "LocalVersion.json", "checkList/checkList.json", "platform/accounts.json",
          "device/DeviceUniqueID.json", "app/identity.json", "image/faces/me.png"}) {
        disk.Write(std::string("writable/") + own, "kept");
    }
    const std::string before = disk.Listing("writable");
    for (const char* name :
         {"install.key", "UserValues.json", "./UserValues.json", "LocalVersion.json", "LocalVersionBase.json",
          "Version.json", "checkList/notices.json", "checkListBase/", "sql/PatchManager.db", "userdata.db",
          "accounts.json", "Develop_DeviceUniqueID.json", "UserValues.json.damaged", ".unpack.lock", "INSTALL.KEY",
          "Checklist/notices.json", "uservalues.json", ".Unpack.Lock", "platform/accounts.json",
          "platform/accounts.json.lock", "device/DeviceUniqueID.json", "app/identity.json", "image/faces/me.png",
          "image/", "Avatar/7.png", "TavrinLua/Setting.xml",
          // A file where a folder must stand that the program keeps something in.
          "TavrinLua", "AVATAR"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT(Unpack(disk.Write("a.zip", test::MakeZip({{"notices/a.txt", "a"}, {name, "planted"}}))),
                    HasSubstr("names what the program keeps for itself in " + disk.Path("writable")));
        EXPECT_EQ(disk.Listing("writable"), before);
    }
    EXPECT_EQ(Unpack(disk.Write("a.zip", test::MakeZip({{"notices/install.key", "a"}, {"notices.json", "{}"}}))),
              "unpacked");
    extractZip(disk.Write("a.zip", test::MakeZip({{"install.key", "elsewhere"}})), disk.Path("outside"));
    EXPECT_EQ(disk.Read("outside/install.key"), "elsewhere");
    EXPECT_EQ(disk.Read("writable/install.key"), "kept");
    // Save the lock of its unpacks, which they take there too.
    for (const char* lock : {".unpack.lock", ".UNPACK.LOCK"}) {
        EXPECT_THROW(extractZip(disk.Write("a.zip", test::MakeZip({{lock, "planted"}})), disk.Path("outside")),
                     std::runtime_error);
    }
    EXPECT_EQ(disk.Read("outside/.unpack.lock"), "");
    EXPECT_FALSE(disk.Has("outside/.UNPACK.LOCK"));
}

}  // namespace
}  // namespace morva
