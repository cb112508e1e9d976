#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipArchive.h"

namespace morva {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

class Unpacking : public testing::Test {
protected:
    Unpacking() {
        files.setWritablePath(disk.Path("writable"));
        const UnpackLock made(disk.Path("writable"));  // its file stays, as the program's own
    }
    ~Unpacking() override {
        setDiskHook({});
        Settings::reset();
    }

    // The cause of the failure, or "unpacked".
    std::string Unpack(const std::string& bytes) {
        try {
            extractZip(disk.Write("a.zip", bytes), disk.Path("writable"));
            return "unpacked";
        } catch (const std::runtime_error& error) {
            return error.what();
        }
    }

    test::TempFolder disk;
    FileUtils& files = *FileUtils::getInstance();
};

// Each would be taken for a leftover of a run that ended, which the next start follows or removes.
TEST_F(Unpacking, AnEntryNamedAsAStagingFolderOrATemporaryIsRefused) {
    disk.Write("writable/kept.txt", "old");
    const std::string before = disk.Listing("writable");
    for (const char* name : {".unzip-AAAAAA/plan", "deep/.unzip-Ab12Cd/y.old", "records.json.tmp-Ab12Cd",
                             "deep/a.tmp-000000/b", ".unzip-AAAAAA/", ".UNZIP-Ab12Cd/plan", "deep/A.TMP-Ab12Cd"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT(Unpack(test::MakeZip({{"kept.txt", "new"}, {name, "planted"}})),
                    HasSubstr("is named as a staging folder or a temporary"));
        EXPECT_EQ(disk.Listing("writable"), before);
    }
    EXPECT_EQ(Unpack(test::MakeZip({{"a.tmp-kept", "1"}, {".unzip-mine/b", "2"}})), "unpacked");
}

// An archive holds no links, but the folder may: the unpack writes through none below the writable folder, which may
// itself be reached through one, and replaces a link that stands where a file goes.
TEST_F(Unpacking, AnEntryIsNotWrittenThroughALinkInTheFolder) {
    disk.Write("outside/victim.txt", "kept");
    disk.Write("writable/kept.txt", "old");
    fs::create_directory_symlink(disk.Path("outside"), disk.Path("writable/link"));
    const std::string outside = disk.Listing("outside");
    const std::string before = disk.Listing("writable");
    for (const std::string entry : {"link/victim.txt", "link/deep/new.txt", "link/empty/"}) {
        SCOPED_TRACE(entry);
        EXPECT_THAT(Unpack(test::MakeZip({{"kept.txt", "new"}, {entry, "planted"}})),
                    HasSubstr("the entry \"" + entry + "\" would be written through the symbolic link " +
                              disk.Path("writable/link")));
        EXPECT_EQ(disk.Listing("writable") + disk.Listing("outside"), before + outside);
    }

    fs::create_directory_symlink(disk.Path("writable"), disk.Path("through"));
    fs::create_symlink(disk.Path("outside/victim.txt"), disk.Path("writable/alias"));
    files.setWritablePath(disk.Path("through"));
    extractZip(disk.Write("a.zip", test::MakeZip({{"kept.txt", "new"}, {"alias", "new"}})), disk.Path("through"));
    EXPECT_EQ(disk.Read("writable/kept.txt") + disk.Read("writable/alias"), "newnew");
    EXPECT_FALSE(fs::is_symlink(disk.Path("writable/alias")));
    EXPECT_EQ(disk.Listing("outside"), outside);
}

// The first entry's size fields, in its local header and in the central directory, rewritten.
std::string WithDeclaredSize(std::string archive, std::uint32_t size) {
    constexpr std::size_t kLocalSizeAt = 22;
    constexpr std::size_t kCentralSizeAt = 24;
    const auto put = [&](std::size_t at) { std::memcpy(archive.data() + at, &size, sizeof size); };
    put(archive.find("PK\x03\x04") + kLocalSizeAt);
    put(archive.find("PK\x01\x02") + kCentralSizeAt);
    return archive;
}

TEST_F(Unpacking, AnArchiveBeyondItsLimitsIsRefusedBeforeItWritesAndLeavesNothing) {
    disk.Write("writable/kept.txt", "old");
    const std::string before = disk.Listing("writable");
    Settings::set("unpack.maxBytes", "1000");
    Settings::set("unpack.maxEntries", "3");
    Settings::set("unpack.maxFolders", "5");
    const std::string zeros(1001, '\0');
    const std::string many = test::MakeZip({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}});
    const std::pair<std::string, std::string> cases[] = {
        {test::MakeZip({{"kept.txt", zeros}}), "its entries declare 1001 bytes, more than the limit of 1000"},
        {test::MakeZip({{"kept.txt", "new"}, {"b", zeros.substr(500)}, {"c", zeros.substr(500)}}),
         "its entries declare 1005 bytes"},
        {many, "it holds 4 entries, more than the limit of 3"},
        // Below a folder that is there, only the folders that are not count.
        {test::MakeZip({{"kept.txt", "new"}, {"fresh/a/b/c/d/e.txt", ""}, {"fresh/a/x/y.txt", ""}}),
         "it makes 6 folders, more than the limit of 5"},
        {WithDeclaredSize(test::MakeZip({{"kept.txt", std::string(100'000, '\0')}}), 10),
         "the entry \"kept.txt\" holds more than the 10 bytes that it declares"},
    };
    std::size_t writes = 0;
    setDiskHook([&](DiskChange change, const fs::path&, const fs::path&) {
        writes += change == DiskChange::Write;
        return std::error_code();
    });
    for (const auto& [archive, cause] : cases) {
        SCOPED_TRACE(cause);
        writes = 0;
        EXPECT_THAT(Unpack(archive), HasSubstr(cause));
        EXPECT_EQ(disk.Listing("writable"), before);
    }
    EXPECT_EQ(writes, 1);  // only the entry that lied about its size
    Settings::set("unpack.maxEntries", "4");
    EXPECT_EQ(Unpack(many), "unpacked");
    disk.Write("writable/fresh/a/b/kept.txt", "");
    EXPECT_EQ(Unpack(test::MakeZip({{"fresh/a/b/c/d/e.txt", ""}, {"fresh/a/x/y.txt", ""}})), "unpacked");
}

// The directory of an archive takes memory and time for each entry as it is read, so a count past the limit is refused
// as the archive declares it, before that. The zip library counts the entries of the zip64 record whenever one stands
// before the end record, whatever the end record's own count says, and finds the end record anywhere in the span that
// the longest comment leaves, even at its very start, with the locator before that span; a false end record in the
// comment does not hide the true one.
TEST_F(Unpacking, AnArchiveThatDeclaresMoreEntriesThanItsLimitIsRefusedBeforeItsDirectoryIsRead) {
    disk.Write("writable/kept.txt", "old");
    const std::string before = disk.Listing("writable");
    Settings::set("unpack.maxEntries", "3");
    const std::string one = test::MakeZip({{"kept.txt", "new"}});
    const std::vector<std::pair<const char*, std::string>> comments = {
        {"no comment", ""},
        {"the end record at the start of the span", test::EdgeComment(0)},
        {"the end record 19 bytes into the span", test::EdgeComment(19)},
        {"a false end record counting 1 in the comment", test::CommentWithFalseEndRecord(one, 1)},
    };
    for (const auto& [where, comment] : comments) {
        for (const std::uint64_t entries : {std::uint64_t{60'000}, std::uint64_t{1} << 40}) {
            for (const std::uint16_t classic : {std::uint16_t{0xFFFF}, std::uint16_t{1}}) {
                SCOPED_TRACE(testing::Message()
                             << entries << " entries, " << classic << " in the classic record, " << where);
                EXPECT_THAT(Unpack(test::WithEndRecords(one, classic, entries, comment)),
                            HasSubstr("it holds " + std::to_string(entries) + " entries, more than the limit of 3"));
                EXPECT_EQ(disk.Listing("writable"), before);
            }
        }
        SCOPED_TRACE(where);
        EXPECT_EQ(Unpack(test::WithEndRecords(one, 1, std::nullopt, comment)), "unpacked");
        EXPECT_EQ(Unpack(test::WithEndRecords(one, 0xFFFF, 1, comment)), "unpacked");
        disk.Write("writable/kept.txt", "old");
    }
}

// An archive whose classic end record counts one entry and whose zip64 record counts all of a large directory, which
// the zip library would read whole, in far more memory than the refusal takes: with its end record anywhere in the
// span that the library looks at, and with a false end record in its comment.
TEST_F(Unpacking, AnArchiveThatCountsOneEntryBesideAZip64CountOfManyIsRefusedInABoundedAddressSpace) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a bound leaves";
    }
    constexpr std::uint32_t kEntries = 200'000;  // some 60 MB as the zip library reads its directory
    constexpr std::size_t kRoom = 16 << 20;
    const std::string many = test::EmptyEntries(kEntries);
    const std::string refusal = "it holds 200000 entries, more than the limit of 3";
    Settings::set("unpack.maxEntries", "3");
    EXPECT_THAT(Unpack(many), HasSubstr(refusal)) << "the honest archive is refused so too";
    const std::vector<std::pair<const char*, std::string>> comments = {
        {"no comment", ""},
        {"the end record at the start of the span", test::EdgeComment(0)},
        {"the end record 19 bytes into the span", test::EdgeComment(19)},
        {"a false end record counting 1 in the comment", test::CommentWithFalseEndRecord(many, 1)},
    };
    for (const auto& [where, comment] : comments) {
        SCOPED_TRACE(where);
        const std::string liar = test::WithEndRecords(many, 1, kEntries, comment);
        Settings::set("unpack.maxEntries", "3");
        EXPECT_TRUE(test::HoldsWithin(kRoom, [&] { return Unpack(liar).find(refusal) != std::string::npos; }));
        Settings::set("unpack.maxEntries", std::to_string(kEntries));
        EXPECT_FALSE(test::HoldsWithin(kRoom, [&] { return Unpack(liar) == "unpacked"; })) << "the bound holds";
    }
}

TEST_F(Unpacking, AnArchiveFitsWithinItsLimitsAndTheRoomOfItsDisk) {
    constexpr UnpackLimits kLimits{.maxEntries = 10, .maxBytes = 1 << 30, .maxFolders = 10};
    constexpr std::uint64_t kBlock = 4096;
    constexpr std::uint64_t kRoom = (std::uint64_t{128} << 20) + kUnpackSpareBytes;
    struct Case {
        UnpackSize size;
        std::optional<DiskRoom> disk;
        const char* refusal;
    };
    const Case cases[] = {
        {{.entries = 10, .declaredBytes = 1 << 30}, std::nullopt, ""},
        {{.entries = 11, .declaredBytes = 0}, std::nullopt, "it holds 11 entries, more than the limit of 10"},
        {{.entries = 1, .declaredBytes = (1 << 30) + 1}, std::nullopt, "more than the limit of 1073741824"},
        {{.entries = 1, .declaredBytes = (std::uint64_t{128} << 20) - kBlock}, DiskRoom{kRoom, kBlock}, ""},
        {{.entries = 2, .declaredBytes = (std::uint64_t{128} << 20) - kBlock},
         DiskRoom{kRoom, kBlock},
         "its entries take 134213632 bytes and, with the 0 folders that it makes, a block of 4096 bytes each, and the "
         "disk has 150994944 free, of which it leaves 16777216"},
        {{.entries = 1, .declaredBytes = 1 << 30}, DiskRoom{kRoom, kBlock}, "its entries take 1073741824 bytes"},
        {{.entries = 10, .declaredBytes = 0}, DiskRoom{kRoom, ~std::uint64_t{0}}, "its entries take 0 bytes"},
        // A folder takes a block as a file does.
        {{.entries = 1, .declaredBytes = 0, .folders = 11}, std::nullopt, "it makes 11 folders, more than the limit"},
        {{.entries = 1, .declaredBytes = (std::uint64_t{128} << 20) - 3 * kBlock, .folders = 2},
         DiskRoom{kRoom, kBlock},
         ""},
        {{.entries = 1, .declaredBytes = (std::uint64_t{128} << 20) - 3 * kBlock, .folders = 3},
         DiskRoom{kRoom, kBlock},
         "with the 3 folders that it makes, a block of 4096 bytes each"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.refusal);
        const std::string refusal = unpackRefusal(each.size, kLimits, each.disk);
        EXPECT_EQ(refusal.empty(), *each.refusal == 0) << refusal;
        EXPECT_THAT(refusal, HasSubstr(each.refusal));
    }
}

// What is on the disk when the record that names the new files is written: each file and each move, and that the plan
// is gone, so that a power cut then cannot leave the record naming files that the disk does not hold.
TEST_F(Unpacking, WhatAnUnpackWroteIsSyncedBeforeItIsKeptAndBeforeTheCallerRecordsIt) {
    disk.Write("writable/kept/a.txt", "old");
    std::vector<std::string> changes;
    setDiskHook([&](DiskChange change, const fs::path& path, const fs::path& to) {
        if (change == DiskChange::Read) {
            return std::error_code();
        }
        const char* names[] = {"write", "sync", "rename", "remove", "link", "read", "lock", "hold"};
        const std::string staging = path.parent_path().filename().native().starts_with(".unzip-") ? "S/" : "";
        changes.push_back(std::string(names[static_cast<int>(change)]) + " " + staging + path.filename().native() +
                          (to.empty() ? "" : " " + to.filename().native()));
        return std::error_code();
    });
    extractZip(
        disk.Write("a.zip", test::MakeZip({{"kept/a.txt", "new"}, {"fresh/b.txt", "b"}})), disk.Path("writable"),
        [&] { return changes.emplace_back("before keeping"), true; }, [&] { changes.emplace_back("after keeping"); });
    const std::string staging = std::ranges::find_if(changes, [](const std::string& change) {
                                    return change.starts_with("sync .unzip-");
                                })->substr(5);
    EXPECT_THAT(changes, testing::ElementsAre("lock .unpack.lock", "hold " + staging, "write S/0", "write S/1",
                                              "sync " + staging, "write S/plan.draft", "sync S/plan.draft",
                                              "rename S/plan.draft plan", "sync " + staging, "link a.txt 0.old",
                                              "rename S/0 a.txt", "rename S/1 b.txt", "sync " + staging,
                                              "before keeping", "remove S/plan", "sync " + staging, "after keeping"));
    EXPECT_EQ(disk.Read("writable/kept/a.txt") + disk.Read("writable/fresh/b.txt"), "newb");
}

}  // namespace
}  // namespace morva
