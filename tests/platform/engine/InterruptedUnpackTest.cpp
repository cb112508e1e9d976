#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Zip.h"
#include "tests/support/Killed.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipArchive.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

class InterruptedUnpack : public testing::Test {
protected:
    InterruptedUnpack() { files.setWritablePath(disk.Path("writable")); }
    ~InterruptedUnpack() override { setExtractionHook({}); }

    // As the next run does first.
    void Restart() { files.setWritablePath(disk.Path("writable")); }
    bool HasStagingFolder() const {
        return std::ranges::any_of(fs::directory_iterator(disk.Path("writable")), [](const fs::directory_entry& entry) {
            return isStagingFolderName(entry.path().filename().string());
        });
    }

    test::TempFolder disk;
    FileUtils& files = *FileUtils::getInstance();
};

// It replaces a file, twice, and adds folders and files; it is killed before each move in turn, and once all are made.
TEST_F(InterruptedUnpack, AnUnpackKilledPartWayIsUndoneAtTheNextStart) {
    disk.Write("writable/kept/a.txt", "old");
    disk.Write("writable/other.txt", "other");
    const std::string archive = disk.Write("a.zip", test::MakeZip({{"kept/a.txt", "new"},
                                                                   {"fresh/deep/b.txt", "b"},
                                                                   {"fresh/empty/", ""},
                                                                   {"kept/./a.txt", "newer"},
                                                                   {"late.txt", "late"}}));
    const std::string before = disk.Listing("writable");
    constexpr std::size_t kMoves = 4;
    for (std::size_t step = 0; step <= kMoves; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(test::DiesOfKill([&] {
            test::KillBeforeMove(step);
            files.unzip(archive, files.getWritablePath(), []() -> bool { test::KillThisProcess(); });
        }));
        EXPECT_TRUE(HasStagingFolder());
        EXPECT_EQ(disk.Read("writable/kept/a.txt"), step == 0 ? "old" : step <= 2 ? "new" : "newer");
        Restart();
        EXPECT_EQ(disk.Listing("writable"), before);
    }
    EXPECT_TRUE(files.unzip(archive, files.getWritablePath()));
    EXPECT_EQ(disk.Read("writable/kept/a.txt") + disk.Read("writable/late.txt"), "newerlate");
    EXPECT_FALSE(HasStagingFolder());
}

// The start that undoes a killed unpack is killed in turn before each move is taken back; the start after it finds the
// folder as the unpack did.
TEST_F(InterruptedUnpack, AnUndoKilledPartWayIsFinishedByTheNextStart) {
    disk.Write("writable/kept/a.txt", "old");
    disk.Write("writable/other.txt", "other");
    const std::string archive = disk.Write(
        "a.zip",
        test::MakeZip(
            {{"kept/a.txt", "new"}, {"other.txt", "new other"}, {"fresh/b.txt", "b"}, {"kept/./a.txt", "newer"}}));
    const std::string before = disk.Listing("writable");
    constexpr std::size_t kMoves = 4;
    for (std::size_t step = 0; step < kMoves; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(test::DiesOfKill(
            [&] { files.unzip(archive, files.getWritablePath(), []() -> bool { test::KillThisProcess(); }); }));
        ASSERT_TRUE(test::DiesOfKill([&] {
            test::KillBeforeMove(step);
            Restart();
        }));
        Restart();
        EXPECT_EQ(disk.Listing("writable"), before);
        EXPECT_FALSE(HasStagingFolder());
    }
}

// A staging folder that a kill left before the moves began has no plan; a temporary is a file that was being replaced.
TEST_F(InterruptedUnpack, TheNextStartRemovesStagingFoldersAndTemporariesOfEarlierRuns) {
    disk.Write("writable/records.json", "whole");
    disk.Write("writable/.unzip-Ab12Cd/3", "staged");
    disk.Write("writable/deep/.unzip-Ef34Gh/plan", "{damaged");
    disk.Write("writable/records.json.tmp-Xy12Zw", "half");
    disk.Write("writable/deep/list.json.tmp-000000", "");
    disk.Write("writable/notes.tmp-kept", "not a temporary");
    disk.Write("writable/notes.tmp-toolong", "not a temporary");
    disk.Write("writable/.unzip-mine/kept", "not a staging folder");
    // Whichever entry comes first, one that cannot be looked at ends nothing.
    fs::create_symlink(disk.Path("absent"), disk.Path("writable/dangling"));
    for (int number = 0; number < 10; ++number) {
        disk.Write("writable/many.json.tmp-" + std::to_string(100000 + number), "half");
    }
    Restart();
    fs::remove(disk.Path("writable/dangling"));
    EXPECT_EQ(disk.Listing("writable"),
              ".unzip-mine/\n.unzip-mine/kept=not a staging folder\ndeep/\nnotes.tmp-kept=not a "
              "temporary\nnotes.tmp-toolong=not a temporary\nrecords.json=whole\n");
}

}  // namespace
}  // namespace morva
