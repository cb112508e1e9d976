// The names that the program keeps for itself in the writable folder, which a disk that ignores case takes in any case.
#include <string_view>

#include <gmock/gmock.h>

#include "platform/engine/OwnPaths.h"

namespace morva {
namespace {

struct Case {
    std::string_view relative;
    bool isOwn;
};

TEST(OwnPathsTest, TheProgramsOwnNamesAreKnownInAnyCase) {
    constexpr Case kCases[] = {
        {"install.key", true},
        {"INSTALL.KEY", true},
        {"Install.Key", true},
        {"./iNSTALL.kEY", true},
        {"uservalues.json", true},
        {"USERVALUES.JSON.DAMAGED", true},
        {"Checklist/x.json", true},
        {"CHECKLIST", true},
        {"checklistbase/notices.json", true},
        {"LocalVersion.JSON", true},
        {"SQL/PatchManager.db", true},
        {"ACCOUNTS.JSON", true},
        {"PRODUCT_DEVICEUNIQUEID.JSON", true},
        {".UNPACK.LOCK", true},
        {".UNZIP-Ab12Cd/x.txt", true},
        {"notices/A.TXT.TMP-Ab12Cd", true},
        {"notices/INSTALL.KEY", false},
        {"install.keys", false},
        {"CheckLists/x.json", false},
        {"notices/a.txt", false},
        {".unzip-Ab12C", false},
        {"notices/a.tmp-Ab1", false},
    };
    for (const Case& each : kCases) {
        EXPECT_EQ(isOwnPath(each.relative), each.isOwn) << each.relative;
    }
}

}  // namespace
}  // namespace morva
