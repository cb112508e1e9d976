// The names that the program keeps for itself in the writable folder, which a disk that ignores case takes in any case.
#include <string_view>

#include <gmock/gmock.h>

#include "platform/engine/OwnPaths.h"

namespace morva {
namespace {

// One path, relative to the writable folder, and the answer expected for it.
struct Case {
    std::string_view relative;
    bool isOwn;
};

// Takes the array by reference so that its length is deduced and no row can be missed, and takes
// the question as a function pointer so that both tests share the loop. A wrong answer is printed
// with its path.
template <std::size_t kCount>
void ExpectEach(bool (*answer)(std::string_view), const Case (&cases)[kCount]) {
    for (const Case& each : cases) {
        EXPECT_EQ(answer(each.relative), each.isOwn) << each.relative;
    }
}

TEST(OwnPathsTest, TheProgramsOwnNamesAreKnownInAnyCase) {
    // Names match by whole steps, whatever their case: "images" is not "image", and "install.keys"
    // is not "install.key". Some names count only at the top, so "notices/INSTALL.KEY" is free,
    // while a ".tmp-" ending with six characters counts in a deeper folder too; with three, as in
    // "notices/a.tmp-Ab1", it does not. A path that climbs out of the folder or starts at the root
    // of the disk is not an own path.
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
        {"platform/accounts.json", true},
        {"PLATFORM/Accounts.JSON.lock", true},
        {"platform/accounts.json.damaged-Ab12Cd", true},
        {"platform/accounts.json.holds/4242", true},
        {"Platform/Accounts.json.HOLDS", true},
        {"device/DeviceUniqueID.json", true},
        {"Device/anything", true},
        {"app/identity.json", true},
        {"image/faces/me.png", true},
        {"IMAGE", true},
        {"avatar/77.png", true},
        {"TavrinLua/Setting.xml", true},
        {"tavrinlua/QVRTIDFile.xml", true},
        {"VerifyCode.png", true},
        {"platform/other.json", false},
        {"platform", false},
        {"TavrinLua/main.lua", false},
        {"images/x.png", false},
        {"apps/identity.json", false},
        {"notices/image/x.png", false},
        {"notices/INSTALL.KEY", false},
        {"install.keys", false},
        {"CheckLists/x.json", false},
        {"notices/a.txt", false},
        {".unzip-Ab12C", false},
        {"notices/a.tmp-Ab1", false},
        // As the steps stand once "." and ".." are taken out.
        {"notices/../Install.key", true},
        {".//CheckList/./x.json", true},
        {"deep/./.UNZIP-Ab12Cd/x", true},
        {"notices/../../install.key", false},
        {".unzip-Ab12Cd/../a.txt", false},
        {"/install.key", false},
    };
    ExpectEach(isOwnPath, kCases);
}

// A removal of a folder would take what lies in it.
TEST(OwnPathsTest, AFolderThatHoldsAnOwnPathHoldsOne) {
    // "platform" is no own path itself but holds "platform/accounts.json", so here the answer is
    // true. "", "." and "notices/.." all come down to the writable folder itself, which holds
    // every own name. Unlike in the test above, paths that lead outside, such as "../notices" and
    // "/", are answered with true, which keeps a removal from going ahead there.
    constexpr Case kCases[] = {
        {"platform", true},
        {"Platform/", true},
        {"TavrinLua", true},
        {".", true},
        {"", true},
        {"install.key", true},
        {"image/faces", true},
        {"notices", false},
        {"TavrinLua/lobby", false},
        {"platformer", false},
        {"notices/a.txt", false},
        {"notices/..", true},
        {"../notices", true},
        {"notices/../platform", true},
        {"/", true},
    };
    ExpectEach(holdsOwnPath, kCases);
}

}  // namespace
}  // namespace morva
