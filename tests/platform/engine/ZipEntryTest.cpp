#include <string>

#include <gmock/gmock.h>

#include "platform/engine/Settings.h"
#include "platform/engine/ZipEntry.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipArchive.h"

namespace morva {
namespace {

constexpr std::int64_t kMaxBytes = 100;

class ReadingAnEntry : public testing::Test {
protected:
    ~ReadingAnEntry() override { Settings::reset(); }

    // The entry "a" of the archive, "none" when it has no such entry, or the cause of the failure.
    std::string Read(const std::string& bytes) {
        try {
            return readZipEntry(disk.Write("a.zip", bytes), "a", kMaxBytes).value_or("none");
        } catch (const std::runtime_error& error) {
            return error.what();
        }
    }

    test::TempFolder disk;
};

TEST_F(ReadingAnEntry, ReadsTheEntryOfThatNameWithinItsLimit) {
    const std::pair<std::string, std::string> cases[] = {
        {test::MakeZip({{"b", "other"}, {"a", "wanted"}}), "wanted"},
        {test::MakeZip({{"b", "other"}, {"dir/a", "deeper"}}), "none"},
        {test::MakeZip({{"a", std::string(kMaxBytes, 'x')}}), std::string(kMaxBytes, 'x')},
        {test::MakeZip({{"a", std::string(kMaxBytes + 1, 'x')}}), "the entry \"a\" is longer than 100 bytes"},
        {"not an archive", "Not a zip archive"},
    };
    for (const auto& [archive, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(Read(archive), expected);
    }
}

// The directory of an archive takes memory and time for each entry as it is read: an entry is read only from an
// archive that an unpack would take, which refuses one that declares more entries than its limit before that.
TEST_F(ReadingAnEntry, AnArchiveOfMoreEntriesThanAnUnpackTakesIsRefusedBeforeItsDirectoryIsRead) {
    Settings::set("unpack.maxEntries", "3");
    const std::string one = test::MakeZip({{"a", "wanted"}});
    const std::pair<std::string, std::string> cases[] = {
        {test::MakeZip({{"a", "wanted"}, {"b", ""}, {"c", ""}, {"d", ""}}),
         "it holds 4 entries, more than the limit of 3"},
        {test::WithDeclaredEntries(one, 60'000), "it holds 60000 entries, more than the limit of 3"},
        {test::WithDeclaredEntries(one, std::uint64_t{1} << 40), "it holds 1099511627776 entries"},
        {test::MakeZip({{"a", "wanted"}, {"b", ""}, {"c", ""}}), "wanted"},
    };
    for (const auto& [archive, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_THAT(Read(archive), testing::StartsWith(expected));
    }
}

}  // namespace
}  // namespace morva
