#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/Killed.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnpackFolderTest.h"
#include "tests/support/ZipArchive.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

class InterruptedUnpack : public test::UnpackFolderTest {
protected:
    InterruptedUnpack() : UnpackFolderTest("100") {}

    // As the next run does first.
    void Restart() { files.setWritablePath(disk.Path("writable")); }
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
        ASSERT_TRUE(UnpackDiesBeforeMove(archive, step));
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

// Its entries lie in chains of folders that it makes, below the folder and below one that is there, one of them a
// folder entry of its own; it is killed before each move in turn, and its undo is killed before each of its own.
TEST_F(InterruptedUnpack, AnUnpackThatMakesDeepFoldersIsUndoneWhereverItOrItsUndoIsKilled) {
    disk.Write("writable/kept/a.txt", "old");
    const std::string archive = disk.Write("a.zip", test::MakeZip({{"fresh/a/b/c/1.txt", "1"},
                                                                   {"fresh/a/b/c/d/e/2.txt", "2"},
                                                                   {"fresh/a/x/3.txt", "3"},
                                                                   {"kept/new/deeper/4.txt", "4"},
                                                                   {"fresh/a/b/empty/", ""},
                                                                   {"kept/a.txt", "new"},
                                                                   {"other/5.txt", "5"}}));
    const std::string before = disk.Listing("writable");
    constexpr std::size_t kMoves = 6;
    for (std::size_t step = 0; step <= kMoves; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(UnpackDiesBeforeMove(archive, step));
        if (step < kMoves) {
            ASSERT_TRUE(test::DiesOfKill([&] {
                test::KillBeforeMove(step);
                Restart();
            }));
        }
        Restart();
        EXPECT_EQ(disk.Listing("writable"), before);
    }
    EXPECT_TRUE(files.unzip(archive, files.getWritablePath()));
    EXPECT_EQ(disk.Read("writable/fresh/a/b/c/d/e/2.txt") + disk.Read("writable/kept/new/deeper/4.txt"), "24");
    EXPECT_TRUE(fs::is_directory(disk.Path("writable/fresh/a/b/empty")));
}

// A next version that turns a folder into a file and a file into a folder: what it supersedes is set aside where it
// stands in the way, as a step of the unpack before its folders are made. It is killed before each step in turn, and
// its undo before each of its own; the start after puts the folder back as it was.
TEST_F(InterruptedUnpack, WhatAnUnpackSupersedesInItsWayIsSetAsideAndPutBackWhereverItOrItsUndoIsKilled) {
    disk.Write("writable/ui/x/a.png", "old a");
    fs::create_directory(disk.Path("writable/ui/x/empty"));
    disk.Write("writable/ui/y", "old y");
    disk.Write("writable/ui/kept.png", "old kept");
    const std::string archive =
        disk.Write("a.zip", test::MakeZip({{"ui/x", "new x"}, {"ui/y/b.png", "new b"}, {"ui/kept.png", "new kept"}}));
    const std::vector<std::string> supersedes = {disk.Path("writable/ui/x/a.png"), disk.Path("writable/ui/y"),
                                                 disk.Path("writable/ui/kept.png")};
    const auto unpack = [&](const std::function<bool()>& beforeKeeping = {}) {
        return files.unzip(archive, files.getWritablePath(), beforeKeeping, {}, supersedes);
    };
    const std::string before = disk.Listing("writable");
    constexpr std::size_t kSteps = 4;  // the file set aside, and three moves, one of which sets the folder aside
    for (std::size_t step = 0; step <= kSteps; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(test::DiesOfKill([&] {
            test::KillBeforeMove(step);
            unpack([]() -> bool { test::KillThisProcess(); });
        }));
        EXPECT_TRUE(HasStagingFolder());
        if (step < kSteps) {
            ASSERT_TRUE(test::DiesOfKill([&] {
                test::KillBeforeMove(step);
                Restart();
            }));
        }
        Restart();
        EXPECT_EQ(disk.Listing("writable"), before);
    }
    EXPECT_TRUE(unpack());
    EXPECT_EQ(disk.Listing("writable"),
              ".unpack.lock=\nui/\nui/kept.png=new kept\nui/x=new x\nui/y/\nui/y/b.png=new b\n");

    // A folder in the way that holds what is not superseded, and a file that is not, are refused before the first
    // write, and stay.
    for (const auto& [entries, refusal] : std::vector<std::pair<desktop::ZipEntries, std::string>>{
             {{{"ui/y", "z"}}, "a folder stands where the file " + disk.Path("writable/ui/y") + " must go"},
             {{{"ui/x/c.png", "c"}}, "a file stands where the folder " + disk.Path("writable/ui/x") + " must go"}}) {
        SCOPED_TRACE(refusal);
        disk.Write("writable/ui/y/mine.png", "mine");
        const std::string kept = disk.Listing("writable");
        testing::internal::CaptureStderr();
        EXPECT_FALSE(files.unzip(disk.Write("b.zip", test::MakeZip(entries)), files.getWritablePath(), {}, {},
                                 {disk.Path("writable/ui/y/b.png"), disk.Path("writable/ui/z")}));
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(refusal));
        EXPECT_EQ(disk.Listing("writable"), kept);
    }
}

// Many entries, each below a chain of long folders of its own that the unpack makes: the unpack, its plan, and the
// undo of one killed part way take a room that grows with the archive's directory, not with its folders times their
// paths.
TEST_F(InterruptedUnpack, DeepMadeFoldersAreUnpackedAndUndoneInARoomThatGrowsWithTheArchivesDirectory) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a bound leaves";
    }
    constexpr std::size_t kEntries = 1000;
    constexpr std::size_t kDepth = 12;
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t directory = 0;  // the bytes of its names
    for (std::size_t entry = 0; entry < kEntries; ++entry) {
        std::string name;
        for (std::size_t step = 0; step < kDepth; ++step) {
            name += std::to_string(entry) + "-" + std::to_string(step) + std::string(90, 'n') + "/";
        }
        name += "f.txt";
        directory += name.size();
        entries.emplace_back(std::move(name), "x");
    }
    const std::string archive = disk.Write("a.zip", test::MakeZip(entries));
    const std::size_t room = 12 * directory;
    const std::string before = disk.Listing("writable");

    ASSERT_TRUE(test::DiesOfKill([&] {
        test::KillBeforeMove(kEntries / 2);
        files.unzip(archive, files.getWritablePath());
    }));
    std::uintmax_t planBytes = 0;
    for (const fs::directory_entry& each : fs::directory_iterator(disk.Path("writable"))) {
        if (isStagingFolderName(each.path().filename().string())) {
            planBytes = fs::file_size(each.path() / "plan");
        }
    }
    EXPECT_GT(planBytes, directory);
    EXPECT_LT(planBytes, 3 * directory) << "the plan names each made folder by its last step";
    ASSERT_TRUE(test::HoldsWithin(room, [&] { return undoUnfinishedUnpacks(disk.Path("writable")); }));
    EXPECT_TRUE(disk.Listing("writable") == before) << "what the unpack moved and made is undone";

    EXPECT_TRUE(test::HoldsWithin(room, [&] {
        try {
            extractZip(archive, disk.Path("writable"));
            return true;
        } catch (const std::runtime_error& error) {
            return false;
        }
    }));
    EXPECT_EQ(disk.Read("writable/" + entries.back().first), "x");
}

// A staging folder that a kill left before the moves began has no plan; a temporary is a file that was being replaced.
// Staging folders lie at the top of the writable folder alone, and one whose plan is damaged is set aside.
TEST_F(InterruptedUnpack, TheNextStartRemovesStagingFoldersAndTemporariesOfEarlierRuns) {
    disk.Write("writable/records.json", "whole");
    disk.Write("writable/.unzip-Ab12Cd/3", "staged");
    disk.Write("writable/.unzip-Ef34Gh/plan", "{damaged");
    disk.Write("writable/deep/.unzip-Ij56Kl/plan.tmp-Ab12Cd", "not the sweep's");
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
    EXPECT_EQ(
        disk.Listing("writable"),
        ".unpack.lock=\n.unzip-Ef34Gh.left/\n.unzip-Ef34Gh.left/plan={damaged\n.unzip-mine/\n.unzip-mine/kept=not a "
        "staging "
        "folder\ndeep/\ndeep/.unzip-Ij56Kl/\ndeep/.unzip-Ij56Kl/plan.tmp-Ab12Cd=not the sweep's\nnotes.tmp-kept=not "
        "a temporary\nnotes.tmp-toolong=not a temporary\nrecords.json=whole\n");
}

// What stands in the place of a killed unpack's plan and is no plan that an unpack writes, which the start's read never
// waits for or holds whole: the staging folder is set aside with a line that says what it leaves, and the start goes
// on, as do the unpacks after it.
TEST_F(InterruptedUnpack, APlanThatIsNoFileOrLargerThanAnUnpackWritesIsSetAsideAndTheStartGoesOn) {
    constexpr std::size_t kRoom = 64 << 20;
    constexpr std::uintmax_t kThreeGigabytes = 3ULL << 30;
    Settings::set("unpack.maxEntries", "8");
    const std::string archive = disk.Write("a.zip", test::MakeZip({{"kept/a.txt", "new"}, {"fresh/b.txt", "b"}}));
    const std::string later = disk.Write("later.zip", test::MakeZip({{"later.txt", "later"}}));
    const struct {
        const char* kind;
        std::function<void(const std::string& plan)> make;
        std::string cause;
        bool isLarge;  // read whole, it would take more than kRoom
    } cases[] = {
        {"FIFO", [](const std::string& plan) { ::mkfifo(plan.c_str(), 0600); }, "it is no plain file", false},
        {"folder", [](const std::string& plan) { fs::create_directory(plan); }, "a folder stands in its place", false},
        {"link to its own plan",
         [&](const std::string& plan) {
             fs::rename(plan + ".own", disk.Path("own-plan"));
             fs::create_symlink(disk.Path("own-plan"), plan);
         },
         "a symbolic link stands in its place", false},
        {"link to a device", [](const std::string& plan) { fs::create_symlink("/dev/zero", plan); },
         "a symbolic link stands in its place", true},
        {"sparse file of 3 GB",
         [](const std::string& plan) {
             std::ofstream(plan).close();
             fs::resize_file(plan, kThreeGigabytes);
         },
         "it is " + std::to_string(kThreeGigabytes) + " bytes, more than the limit of ", true},
    };
    for (const auto& [kind, make, cause, isLarge] : cases) {
        SCOPED_TRACE(kind);
        if (isLarge && !test::CanBoundMemory()) {
            continue;  // without the bound of memory, a read that held it whole could take the machine's
        }
        fs::remove_all(disk.Path("writable"));
        Restart();
        disk.Write("writable/kept/a.txt", "old");
        ASSERT_TRUE(test::DiesOfKill(
            [&] { files.unzip(archive, files.getWritablePath(), []() -> bool { test::KillThisProcess(); }); }));
        std::string staging;
        for (const fs::directory_entry& each : fs::directory_iterator(disk.Path("writable"))) {
            staging = isStagingFolderName(each.path().filename().string()) ? each.path().string() : staging;
        }
        ASSERT_FALSE(staging.empty());
        fs::rename(staging + "/plan", staging + "/plan.own");
        make(staging + "/plan");
        fs::remove(staging + "/plan.own");

        testing::internal::CaptureStderr();
        const auto start = [&] {
            Restart();
            return true;
        };
        EXPECT_TRUE(
            test::EndsAnswering([&] { return test::CanBoundMemory() ? test::HoldsWithin(kRoom, start) : start(); }));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::HasSubstr("cannot undo the unpack of " + staging +
                                       ": its plan is none that an unpack wrote: " + cause));
        EXPECT_EQ(disk.Read("writable/kept/a.txt") + disk.Read("writable/fresh/b.txt"), "newb")
            << "what it moved stays, as the line says";
        EXPECT_FALSE(HasStagingFolder());
        EXPECT_TRUE(fs::exists(fs::symlink_status(staging + ".left/plan")));
        EXPECT_TRUE(files.unzip(later, files.getWritablePath()));
        EXPECT_EQ(disk.Read("writable/later.txt"), "later");
        fs::remove(disk.Path("own-plan"));
    }
}

// The plan of an unpack at the limits, of entries as long and as deep as they may be, is read back and followed; one
// that its names, which JSON escapes, would make larger than that is not written, and the unpack fails before a move.
TEST_F(InterruptedUnpack, ThePlanOfAnUnpackAtItsLimitsIsFollowedAndOneLargerIsNeverWritten) {
    constexpr std::size_t kEntries = 4;
    constexpr std::size_t kStep = 200;
    Settings::set("unpack.maxEntries", std::to_string(kEntries));
    Settings::set("unpack.maxDepth", "32");
    disk.Write("writable/kept/a.txt", "old");
    const std::size_t room = static_cast<std::size_t>(::pathconf(disk.Path("writable").c_str(), _PC_PATH_MAX)) -
                             disk.Path("writable").size();
    const auto entriesOf = [&](char letter) {
        std::vector<std::pair<std::string, std::string>> entries{{"kept/a.txt", "new"}};
        for (std::size_t entry = 1; entry < kEntries; ++entry) {
            std::string name = std::to_string(entry);
            while (name.size() + kStep + 1 + 16 < room) {
                name += "/" + std::string(kStep, letter);
            }
            entries.emplace_back(name + "/f.txt", "x");
        }
        return entries;
    };
    const std::string before = disk.Listing("writable");
    const std::string archive = disk.Write("a.zip", test::MakeZip(entriesOf('n')));
    ASSERT_TRUE(UnpackDiesBeforeMove(archive, kEntries - 1));
    testing::internal::CaptureStderr();
    Restart();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::Not(testing::HasSubstr("cannot undo")));
    EXPECT_EQ(disk.Listing("writable"), before);

    const std::string escaped = disk.Write("escaped.zip", test::MakeZip(entriesOf('"')));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(files.unzip(escaped, files.getWritablePath()));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("bytes that a plan may hold"));
    EXPECT_EQ(disk.Listing("writable"), before);
}

// A plan that names anything outside the folder that holds its staging folder is followed in no part, and set aside;
// one of the earlier form, with absolute paths, is followed when they all lie inside it.
TEST_F(InterruptedUnpack, APlanIsFollowedOnlyInsideTheWritableFolder) {
    disk.Write("outside/victim.txt", "kept");
    disk.Write("outside/.profile", "kept");
    fs::create_directory(disk.Path("outside/empty"));
    const std::string outside = disk.Path("outside/");
    const std::string plans[] = {
        R"({"made":[],"moves":[[")" + outside + R"(victim.txt","1"],[")" + outside + R"(.profile","2"]]})",
        R"({"folder":".","made":[],"moves":[["../outside/victim.txt","1"]]})",
        R"({"folder":"..","made":[],"moves":[["outside/victim.txt","1"]]})",
        R"({"folder":".","made":["../outside/empty"],"moves":[]})",
        R"({"made":[")" + outside + R"(empty"],"moves":[]})",
        R"({"folder":".","made":[],"moves":[["inside.txt","../../outside/victim.txt"]]})",
        R"({"folder":".","made":[],"moves":[[".unzip-AAAAAA/1","1"]]})",
        R"({"folder":".","made":[],"moves":"none"})",
        // A made folder as a step below an earlier one: a single plain step, below one that comes before it.
        R"({"folder":".","made":["sub",[0,"../../outside/empty"]],"moves":[]})",
        R"({"folder":".","made":[[0,"sub"],"sub"],"moves":[]})",
        // A made folder that took the place of a file, which waits under a plain name.
        R"({"folder":".","made":[["../outside/empty","2"]],"moves":[]})",
        R"({"folder":".","made":[["sub","2.old"]],"moves":[]})",
        // A record that the change writes with the unpack: one of the program's own, inside the folder.
        R"({"folder":".","made":[],"moves":[],"removed":[],"records":[["../outside/victim.txt","1"]]})",
        R"({"folder":".","made":[],"moves":[],"removed":[],"records":[["inside.txt","1"]]})",
    };
    for (std::size_t index = 0; index < std::size(plans); ++index) {
        const std::string staging = "writable/.unzip-Plan0" + std::string(1, "0123456789abcd"[index]);
        disk.Write(staging + "/plan", plans[index]);
        disk.Write(staging + "/2.old", "planted");
    }
    disk.Write("writable/inside.txt", "kept");
    disk.Write("writable/sub/kept.txt", "kept");
    const std::string before = disk.Listing("outside") + disk.Read("writable/inside.txt");
    testing::internal::CaptureStderr();
    Restart();
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("lies outside"));
    EXPECT_EQ(disk.Listing("outside") + disk.Read("writable/inside.txt"), before);
    EXPECT_FALSE(HasStagingFolder());
    EXPECT_TRUE(disk.Has("writable/.unzip-Plan00.left/2.old"));

    // An unpack of the earlier version that a kill left: it had set inside.txt aside and moved its own in.
    disk.Write("writable/.unzip-Early1/0.old", "old");
    disk.Write("writable/.unzip-Early1/plan", R"({"made":[")" + disk.Path("writable/fresh") + R"("],"moves":[[")" +
                                                  disk.Path("writable/inside.txt") + R"(","0"]]})");
    disk.Write("writable/fresh/new.txt", "");
    fs::remove(disk.Path("writable/fresh/new.txt"));
    Restart();
    EXPECT_EQ(disk.Read("writable/inside.txt"), "old");
    EXPECT_FALSE(disk.Has("writable/fresh") || HasStagingFolder());

    // And of the version after it, which named each made folder by its whole path relative to the writable folder.
    disk.Write("writable/.unzip-Early2/0.old", "older");
    disk.Write("writable/.unzip-Early2/1", "staged");
    disk.Write("writable/fresh/deep/er/new.txt", "new");
    fs::create_directories(disk.Path("writable/fresh/empty"));
    disk.Write("writable/.unzip-Early2/plan",
               R"({"folder":".","made":["fresh","fresh/deep","fresh/deep/er","fresh/empty"],)"
               R"("moves":[["inside.txt","0"],["fresh/deep/er/new.txt","2"],["sub/new.txt","1"]]})");
    Restart();
    EXPECT_EQ(disk.Read("writable/inside.txt"), "older");
    EXPECT_FALSE(disk.Has("writable/fresh") || disk.Has("writable/sub/new.txt") || HasStagingFolder());
}

// Nor does a plan replace, move or remove what the program keeps for itself, in any of its forms: the plan is set aside
// and the key, the values, the check lists and the lock of the unpacks stay as they were.
TEST_F(InterruptedUnpack, APlanThatNamesTheProgramsOwnFilesIsSetAside) {
    files.setWritablePath(disk.Path("earlier"));  // as at a run's first start, which names the folder
    const std::string own[] = {"install.key", "UserValues.json", "checkList/notices.json", ".unpack.lock"};
    for (const std::string& name : own) {
        disk.Write("writable/" + name, "mine");
    }
    fs::create_directory(disk.Path("writable/sql"));
    std::vector<std::string> plans;
    for (const std::string& name : own) {
        plans.push_back(R"({"folder":".","made":[],"moves":[[")" + name + R"(","0"]]})");
        plans.push_back(R"({"made":[],"moves":[[")" + disk.Path("writable/" + name) + R"(","0"]]})");
    }
    plans.push_back(R"({"folder":"checkList","made":[],"moves":[["notices.json","0"]]})");
    plans.push_back(R"({"folder":".","made":["sql"],"moves":[]})");
    plans.push_back(R"({"folder":".","made":[],"moves":[],"removed":[],"records":[[".unpack.lock","0"]]})");
    plans.push_back(R"({"made":[")" + disk.Path("writable/sql") + R"("],"moves":[]})");
    for (std::size_t index = 0; index < plans.size(); ++index) {
        const std::string staging = "writable/.unzip-Own" + std::to_string(100 + index);
        disk.Write(staging + "/plan", plans[index]);
        disk.Write(staging + "/0.old", "HOSTILE");
    }
    struct stat lock {};
    ASSERT_EQ(::stat(disk.Path("writable/.unpack.lock").c_str(), &lock), 0);
    testing::internal::CaptureStderr();
    Restart();
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("it names the file \"install.key\", which the program keeps for itself in " +
                                   disk.Path("writable")));
    for (const std::string& name : own) {
        EXPECT_EQ(disk.Read("writable/" + name), "mine") << name;
    }
    struct stat after {};
    ASSERT_EQ(::stat(disk.Path("writable/.unpack.lock").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, lock.st_ino);
    EXPECT_TRUE(fs::is_directory(disk.Path("writable/sql")));
    EXPECT_FALSE(HasStagingFolder());
    for (std::size_t index = 0; index < plans.size(); ++index) {
        EXPECT_EQ(disk.Read("writable/.unzip-Own" + std::to_string(100 + index) + ".left/0.old"), "HOSTILE") << index;
    }
}

// A plan is followed only where no step below the writable folder is a symbolic link, which could lead outside it; the
// writable folder itself may be reached through one, and a file that the unpack replaced may have been one.
TEST_F(InterruptedUnpack, APlanIsNotFollowedThroughALinkBelowTheWritableFolder) {
    disk.Write("outside/victim.txt", "kept");
    fs::create_directory(disk.Path("outside/empty"));
    fs::create_directory(disk.Path("writable"));
    fs::create_directory_symlink(disk.Path("outside"), disk.Path("writable/link"));
    const std::string plans[] = {
        R"({"folder":".","made":[],"moves":[["link/victim.txt","1"]]})",
        R"({"folder":"link","made":[],"moves":[["victim.txt","1"]]})",
        R"({"folder":".","made":["link/empty"],"moves":[]})",
        R"({"made":[],"moves":[[")" + disk.Path("writable/link/victim.txt") + R"(","1"]]})",
        R"({"folder":".","made":["link",[0,"empty"]],"moves":[]})",
    };
    for (std::size_t index = 0; index < std::size(plans); ++index) {
        const std::string staging = "writable/.unzip-Link0" + std::to_string(index);
        disk.Write(staging + "/plan", plans[index]);
        disk.Write(staging + "/1.old", "planted");
    }
    const std::string outside = disk.Listing("outside");
    testing::internal::CaptureStderr();
    Restart();
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("it names \"link/victim.txt\", which lies through the symbolic link " +
                                   disk.Path("writable/link")));
    EXPECT_EQ(disk.Listing("outside"), outside);
    EXPECT_FALSE(HasStagingFolder());
    for (std::size_t index = 0; index < std::size(plans); ++index) {
        EXPECT_EQ(disk.Read("writable/.unzip-Link0" + std::to_string(index) + ".left/1.old"), "planted");
    }

    // A killed unpack, into a writable folder reached through a link, that replaced a link to a file with its own.
    fs::create_directory_symlink(disk.Path("writable"), disk.Path("through"));
    fs::create_symlink(disk.Path("outside/victim.txt"), disk.Path("writable/alias"));
    const std::string archive = disk.Write("a.zip", test::MakeZip({{"alias", "new"}, {"fresh/b.txt", "b"}}));
    const std::string before = disk.Listing("writable");
    files.setWritablePath(disk.Path("through"));
    ASSERT_TRUE(test::DiesOfKill(
        [&] { files.unzip(archive, files.getWritablePath(), []() -> bool { test::KillThisProcess(); }); }));
    EXPECT_EQ(disk.Read("writable/alias"), "new");
    files.setWritablePath(disk.Path("through"));
    EXPECT_EQ(disk.Listing("writable"), before);
    EXPECT_TRUE(fs::is_symlink(disk.Path("writable/alias")));
    EXPECT_EQ(disk.Listing("outside"), outside);
}

// The plan names its paths relative to the writable folder, so that a folder moved, or copied, between the kill and
// the next start is put back as it was, and the other copy is left alone.
TEST_F(InterruptedUnpack, AWritableFolderMovedOrCopiedAfterAKillIsUndoneInItsNewPlace) {
    disk.Write("writable/kept/a.txt", "old");
    const std::string archive = disk.Write("a.zip", test::MakeZip({{"kept/a.txt", "new"}, {"fresh/b.txt", "b"}}));
    const std::string before = disk.Listing("writable");
    ASSERT_TRUE(test::DiesOfKill(
        [&] { files.unzip(archive, files.getWritablePath(), []() -> bool { test::KillThisProcess(); }); }));
    fs::copy(disk.Path("writable"), disk.Path("copied"), fs::copy_options::recursive);
    fs::rename(disk.Path("writable"), disk.Path("moved"));
    const std::string copied = disk.Listing("copied");
    files.setWritablePath(disk.Path("moved"));
    EXPECT_EQ(disk.Listing("moved"), before);
    EXPECT_EQ(disk.Listing("copied"), copied);
    files.setWritablePath(disk.Path("copied"));
    EXPECT_EQ(disk.Listing("copied"), before);
}

// The unpack is killed, and the next start meets a disk on which the renames fail from each in turn on: it says so,
// keeps the plan and what the unpack had replaced, and the start after it, on a sound disk, puts all back.
TEST_F(InterruptedUnpack, AnUndoThatFailsSaysSoAndKeepsTheOnlyCopyForTheNextStart) {
    disk.Write("writable/kept/a.txt", "old");
    disk.Write("writable/other.txt", "other");
    const std::string archive =
        disk.Write("a.zip", test::MakeZip({{"kept/a.txt", "new"}, {"other.txt", "new other"}, {"fresh/b.txt", "b"}}));
    const std::string before = disk.Listing("writable");
    constexpr std::size_t kRenames = 5;  // two moves back with what they replaced, and one without
    for (std::size_t failing = 0; failing < kRenames; ++failing) {
        SCOPED_TRACE(failing);
        ASSERT_TRUE(test::DiesOfKill(
            [&] { files.unzip(archive, files.getWritablePath(), []() -> bool { test::KillThisProcess(); }); }));
        std::size_t renames = 0;
        setDiskHook([&](DiskChange change, const fs::path&, const fs::path&) {
            return change == DiskChange::Rename && renames++ >= failing ? std::make_error_code(std::errc::io_error)
                                                                        : std::error_code();
        });
        testing::internal::CaptureStderr();
        Restart();
        EXPECT_THAT(
            testing::internal::GetCapturedStderr(),
            testing::AllOf(testing::HasSubstr("cannot undo the unpack"), testing::HasSubstr("Input/output error"),
                           testing::Not(testing::HasSubstr("put back what it had moved"))));
        EXPECT_TRUE(HasStagingFolder());
        // Nor does an unpack begin while one is still to be undone.
        EXPECT_FALSE(files.unzip(archive, files.getWritablePath()));
        setDiskHook({});
        Restart();
        EXPECT_EQ(disk.Listing("writable"), before);
    }
}

// The unpack is killed, and the next start cannot read its plan, or the names in the writable folder, just now: it says
// so, the unpack stays to be undone, and none other begins; the start after it puts all back.
TEST_F(InterruptedUnpack, AStartThatCannotReadWhatAnUnpackLeftSaysSoAndLeavesItForTheNextStart) {
    disk.Write("writable/kept/a.txt", "old");
    const std::string archive = disk.Write("a.zip", test::MakeZip({{"kept/a.txt", "new"}, {"fresh/b.txt", "b"}}));
    const std::string before = disk.Listing("writable");
    for (const std::string read : {"plan", "names"}) {
        SCOPED_TRACE(read);
        ASSERT_TRUE(test::DiesOfKill(
            [&] { files.unzip(archive, files.getWritablePath(), []() -> bool { test::KillThisProcess(); }); }));
        setDiskHook([&](DiskChange change, const fs::path& path, const fs::path&) {
            const bool isRead = change == DiskChange::Read && (path.filename() == "plan") == (read == "plan");
            return isRead ? std::make_error_code(std::errc::too_many_files_open) : std::error_code();
        });
        testing::internal::CaptureStderr();
        Restart();
        EXPECT_FALSE(files.unzip(archive, files.getWritablePath()));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    testing::AllOf(testing::HasSubstr(read == "plan" ? "/plan: " : "cannot read the names in "),
                                   testing::HasSubstr("Too many open files"),
                                   testing::Not(testing::HasSubstr("put back what it had moved"))));
        EXPECT_TRUE(HasStagingFolder());
        EXPECT_EQ(disk.Read("writable/kept/a.txt"), "new");
        setDiskHook({});
        Restart();
        EXPECT_EQ(disk.Listing("writable"), before);
    }
}

// An unpack that fails once its plan is gone, here at the sync that keeps it, says that what it moved stays, and
// names no undo that waits for the next start.
TEST_F(InterruptedUnpack, AnUnpackThatFailsOnceItsPlanIsGoneSaysThatWhatItMovedStays) {
    disk.Write("writable/kept/a.txt", "old");
    const std::string archive = disk.Write("a.zip", test::MakeZip({{"kept/a.txt", "new"}}));
    bool isPlanGone = false;
    setDiskHook([&](DiskChange change, const fs::path& path, const fs::path&) {
        isPlanGone |= change == DiskChange::Remove && path.filename() == "plan";
        return isPlanGone && change == DiskChange::Sync ? std::make_error_code(std::errc::io_error) : std::error_code();
    });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(files.unzip(archive, files.getWritablePath()));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::AllOf(testing::HasSubstr("its plan was gone"), testing::Not(testing::HasSubstr("waits in"))));
    setDiskHook({});
    EXPECT_EQ(disk.Read("writable/kept/a.txt"), "new");
    EXPECT_FALSE(HasStagingFolder());
}

// An unpack that fails part-way, on a disk whose renames then fail, leaves what it had moved for the next start.
TEST_F(InterruptedUnpack, AnUnpackWhoseOwnUndoFailsLeavesItForTheNextStart) {
    disk.Write("writable/kept/a.txt", "old");
    const std::string archive =
        disk.Write("a.zip", test::MakeZip({{"kept/a.txt", "new"}, {"late.txt", "late"}, {"last.txt", "last"}}));
    const std::string before = disk.Listing("writable");
    bool isFailing = false;
    setDiskHook([&](DiskChange change, const fs::path& path, const fs::path&) {
        isFailing |= change == DiskChange::Rename && path.filename() == "2";
        return isFailing && change == DiskChange::Rename ? std::make_error_code(std::errc::read_only_file_system)
                                                         : std::error_code();
    });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(files.unzip(archive, files.getWritablePath()));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("cannot be put back"));
    EXPECT_EQ(disk.Read("writable/kept/a.txt"), "new");
    setDiskHook({});
    Restart();
    EXPECT_EQ(disk.Listing("writable"), before);
}

// A child process whose work calls `pause` once: it then waits until GoOn. It ends with status 0 when its work answers
// true.
class Paused {
public:
    using Work = std::function<bool(const std::function<void()>& pause)>;

    explicit Paused(const Work& work) {
        int toChild[2];
        int toParent[2];
        if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) {
            throw std::system_error(errno, std::generic_category(), "pipe");
        }
        m_child = ::fork();
        if (m_child == 0) {
            const auto pause = [&] {
                char byte = 0;
                if (::write(toParent[1], "s", 1) != 1 || ::read(toChild[0], &byte, 1) != 1) {
                    ::_exit(EXIT_FAILURE);
                }
            };
            ::_exit(work(pause) ? EXIT_SUCCESS : EXIT_FAILURE);
        }
        ::close(toChild[0]);
        ::close(toParent[1]);
        m_go = toChild[1];
        m_stopped = toParent[0];
        char byte = 0;
        m_hasPaused = ::read(m_stopped, &byte, 1) == 1;
    }
    Paused(const Paused&) = delete;
    Paused& operator=(const Paused&) = delete;
    ~Paused() {
        ::close(m_go);
        ::close(m_stopped);
        if (m_child > 0) {
            ::waitpid(m_child, nullptr, 0);
        }
    }
    [[nodiscard]] bool hasPaused() const { return m_hasPaused; }
    bool GoOn() {
        int status = 0;
        const bool ended = ::write(m_go, "g", 1) == 1 && ::waitpid(m_child, &status, 0) == m_child;
        m_child = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS;
    }

private:
    pid_t m_child = -1;
    int m_go = -1;
    int m_stopped = -1;
    bool m_hasPaused = false;
};

// Another program, here a second process, starts while an unpack is part-way, before a move and while its staging
// folder goes: it leaves that unpack alone, and so a temporary that a running program holds.
TEST_F(InterruptedUnpack, ASecondProgramStartedDuringAnUnpackLeavesItAlone) {
    disk.Write("writable/kept/a.txt", "old");
    const std::string archive =
        disk.Write("a.zip", test::MakeZip({{"kept/a.txt", "new"}, {"fresh/b.txt", "b"}, {"late.txt", "late"}}));
    constexpr std::size_t kMoves = 3;
    for (const std::size_t step : {std::size_t{1}, kMoves}) {
        SCOPED_TRACE(step);
        Paused unpack([&](const std::function<void()>& pause) {
            setExtractionHook([&](std::size_t each) {
                if (each == step) {
                    pause();
                }
            });
            return files.unzip(archive, files.getWritablePath());
        });
        ASSERT_TRUE(unpack.hasPaused());
        Restart();
        EXPECT_TRUE(HasStagingFolder());
        EXPECT_TRUE(unpack.GoOn());
        EXPECT_EQ(disk.Read("writable/kept/a.txt") + disk.Read("writable/fresh/b.txt") + disk.Read("writable/late.txt"),
                  "newblate");
        EXPECT_FALSE(HasStagingFolder());
    }

    // The archive of a download waits under a temporary's name while it is unpacked; one that a kill left goes.
    const auto temporaries = [&] {
        return std::ranges::count_if(fs::directory_iterator(disk.Path("writable/kept")), [](const auto& entry) {
            return isTemporaryName(entry.path().filename().string());
        });
    };
    Paused writer([&](const std::function<void()>& pause) {
        const std::optional<std::string> temporary = files.writeTemporaryFile(disk.Path("writable/kept/a.zip"), "zip");
        pause();
        const bool isKept = temporary && disk.Read(temporary->substr(disk.Path().size())) == "zip";
        return files.removeFile(*temporary) && isKept;
    });
    ASSERT_TRUE(writer.hasPaused());
    Restart();
    EXPECT_EQ(temporaries(), 1);
    EXPECT_TRUE(writer.GoOn());
    EXPECT_EQ(temporaries(), 0);
    ASSERT_TRUE(test::DiesOfKill([&] {
        files.writeTemporaryFile(disk.Path("writable/kept/a.zip"), "zip");
        test::KillThisProcess();
    }));
    EXPECT_EQ(temporaries(), 1);
    Restart();
    EXPECT_EQ(temporaries(), 0);
}

}  // namespace
}  // namespace morva
