/*
 * Puts different things at a path and checks what the reader of the program's own files makes of
 * each: a state, and either the bytes or a cause in words. It then makes single steps of a read
 * fail, and lastly reads a huge file under a bound on memory. What matters throughout is that a
 * failed read is kept apart from a spoiled file.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <gmock/gmock.h>
#include <sys/stat.h>

#include "platform/engine/OwnFile.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/FailingReads.h"
#include "tests/support/TempFolder.h"

namespace morva {
namespace {

namespace fs = std::filesystem;

// Small enough to test both sides of the edge: "12345678" is 8 bytes and is read whole,
// "123456789" is 9 and is refused.
constexpr std::uint64_t kLimit = 8;
constexpr std::uintmax_t kThreeGigabytes = 3ULL << 30;
// 64 MiB, far less than the three gigabytes of the file, so that reading it into memory could not
// fit.
constexpr std::size_t kRoom = 64 << 20;

TEST(OwnFile, TellsMissingWholeSpoiledAndFailedApart) {
    struct Case {
        const char* name;
        void (*make)(const test::TempFolder& disk, const std::string& path);
        OwnFileState state;
        // The expected bytes if the state is Whole, otherwise the expected cause; Missing has an
        // empty one.
        const char* bytesOrCause;
    };
    const Case cases[] = {
        {"missing", [](const test::TempFolder&, const std::string&) {}, OwnFileState::Missing, ""},
        {"empty", [](const test::TempFolder& disk, const std::string&) { disk.Write("file", ""); }, OwnFileState::Whole,
         ""},
        {"at the limit", [](const test::TempFolder& disk, const std::string&) { disk.Write("file", "12345678"); },
         OwnFileState::Whole, "12345678"},
        {"past the limit", [](const test::TempFolder& disk, const std::string&) { disk.Write("file", "123456789"); },
         OwnFileState::TooLarge, "it is 9 bytes, more than the limit of 8"},
        {"folder", [](const test::TempFolder&, const std::string& path) { fs::create_directory(path); },
         OwnFileState::NotAFile, "a folder stands in its place"},
        {"link to nothing",
         [](const test::TempFolder&, const std::string& path) { fs::create_symlink("elsewhere", path); },
         OwnFileState::NotAFile, "a link to nothing stands in its place"},
        {"link to a file",
         [](const test::TempFolder& disk, const std::string& path) {
             fs::create_symlink(disk.Write("elsewhere", "linked"), path);
         },
         OwnFileState::Whole, "linked"},
        {"pipe, which is not waited on",
         [](const test::TempFolder&, const std::string& path) { ::mkfifo(path.c_str(), 0600); }, OwnFileState::NotAFile,
         "it is no plain file"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // A new folder for each case, since they all use the name "file".
        const test::TempFolder disk;
        each.make(disk, disk.Path("file"));
        const OwnFile file = readOwnFile(disk.Path("file"), kLimit);
        EXPECT_EQ(file.state, each.state);
        EXPECT_EQ(file.state == OwnFileState::Whole ? file.bytes : file.cause, each.bytesOrCause);
    }
}

// What a failing disk (EIO) or a process without descriptors (EMFILE) makes of a read, at each of its steps.
TEST(OwnFile, AReadThatFailsAtAnyStepIsThatErrorAndNoSpoiledFile) {
    const test::TempFolder disk;
    const std::string path = disk.Write("file", "whole");
    for (const int error : {EIO, EMFILE}) {
        for (const ReadStep step : {ReadStep::Open, ReadStep::Measure, ReadStep::Read}) {
            SCOPED_TRACE(std::string(std::strerror(error)) + " at step " + std::to_string(static_cast<int>(step)));
            // Lives for one round only, so the failure ends with it and the next round sets its
            // own error and step.
            const test::FailingReads failing(path, error, step);
            const OwnFile file = readOwnFile(path, kLimit);
            EXPECT_EQ(file.state, OwnFileState::Failed);
            EXPECT_EQ(file.cause, std::strerror(error));
            EXPECT_FALSE(isSpoiled(file.state));
        }
    }
    // With no failure set the same file reads whole, so the errors above came from the read and
    // the file was left as it was.
    EXPECT_EQ(readOwnFile(path, kLimit).bytes, "whole");
}

TEST(OwnFile, AFileOfThreeGigabytesIsFoundTooLargeWithoutBeingHeld) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a bound leaves";
    }
    const test::TempFolder disk;
    const std::string path = disk.Write("UserValues.json", "{}");
    // Grows the two bytes to three gigabytes without writing them; the added part reads as zeros.
    fs::resize_file(path, kThreeGigabytes);
    EXPECT_TRUE(test::HoldsWithin(kRoom, [&] {
        const OwnFile file = readOwnFile(path, userValuesLimit());
        return file.state == OwnFileState::TooLarge && isSpoiled(file.state) && file.bytes.empty();
    }));
    // Through a pointer that the compiler cannot see through, so that the allocation is not left out.
    void* (*volatile allocate)(std::size_t) = std::malloc;
    // The counter-check: the same room must refuse an allocation of three gigabytes. If it did
    // not, the success above would say nothing about how much the read holds.
    EXPECT_FALSE(test::HoldsWithin(kRoom, [&] { return allocate(kThreeGigabytes) != nullptr; })) << "the bound holds";
}

}  // namespace
}  // namespace morva
