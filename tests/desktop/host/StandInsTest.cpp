#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/Environment.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/json/Json.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/Emulator.h"
#include "tests/support/FrameworkTest.h"

namespace desktop {
namespace {

using StandInsTest = test::FrameworkTest;

// The login port and the content site that this process's client is given, as the client reads them.
std::string WhatTheClientReaches() {
    Tavrin::Environment environment;
    environment.ReloadEnvironment();
    const auto launch = Tavrin::ReadLaunchSettings();
    return environment.GetSetting()->GetTagData(Tavrin::SettingXML::TAG_LOGIN_PORT) + " " +
           (launch ? json::TextOr(*launch, "CDN_SITE", "") : "");
}

std::string WhatItServes(const StandIns& standIns) {
    return std::to_string(standIns.platform.login.Port()) + " " + standIns.cdn.SiteUrl(0);
}

// The servers' ports are each host's own, not the folder's: a host that starts on the folder after another, or before
// it, leaves the other's client reaching the other's servers.
TEST_F(StandInsTest, TwoHostsOnOneFolderEachReachTheirOwnServers) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    WriteResource(Tavrin::kLaunchSettingsFile, R"({"CDN_SITE": "stand-in"})");
    ServePackedContent(Outside().cdn, Outside().settings);
    int started[2];
    int done[2];
    ASSERT_EQ(::pipe(started), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(done[1]);
        const StandIns second;
        const std::string served = WhatItServes(second);
        char byte = 0;
        // Its client looks once the first host has started, and again once that has looked too.
        const bool reachesItsOwn = ::write(started[1], "s", 1) == 1 && WhatTheClientReaches() == served &&
                                   ::read(done[0], &byte, 1) == 0 && WhatTheClientReaches() == served;
        ::_exit(reachesItsOwn ? 0 : 1);
    }
    ::close(started[1]);
    ::close(done[0]);
    char byte = 0;
    ASSERT_EQ(::read(started[0], &byte, 1), 1);
    const std::string served = WhatItServes(Outside());
    EXPECT_EQ(WhatTheClientReaches(), served);
    EXPECT_THAT(served, testing::MatchesRegex("[1-9][0-9]* http://127.0.0.1:[0-9]+/.*"));
    ::close(done[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other host's client reaches its own servers";
    ::close(started[0]);
}

// Each file is measured before it is read, and a module whose files hold more than the limit together is left out with
// a line, while the others are published.
TEST_F(StandInsTest, TheContentServerPublishesNoModuleLargerThanItsLimit) {
    const auto folderOf = [](const std::string& file) {
        return std::filesystem::path(morva::FileUtils::getInstance()->fullPathForFilename(file)).parent_path().string();
    };
    const auto isPublished = [&](const std::string& module) {
        return json::Has(*json::Parse(Outside().cdn.VersionList(Cdn::Shelf::Scenes)), "/" + module + ".zip");
    };
    morva::Settings::set("servers.maxModuleBytes", "1000");
    WriteResource("cdn/scenes/small/a.txt", std::string(1000, 'a'));
    WriteResource("cdn/scenes/large/a.txt", std::string(1001, 'a'));
    WriteResource("cdn/scenes/split/a.txt", std::string(600, 'a'));
    WriteResource("cdn/scenes/split/b.txt", std::string(600, 'b'));
    testing::internal::CaptureStderr();
    ServePackedContent(Outside().cdn, Outside().settings);
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* module : {"large", "split"}) {
        EXPECT_THAT(said, testing::HasSubstr("cannot publish the module " +
                                             folderOf(std::string("cdn/scenes/") + module + "/a.txt") +
                                             ": its files hold more than the 1000 bytes of servers.maxModuleBytes; it "
                                             "is left out\n"));
        EXPECT_FALSE(isPublished(module)) << module;
    }
    EXPECT_TRUE(isPublished("small"));
    morva::Settings::set("servers.maxModuleBytes", "268435456");  // its default, as the sample's settings give it

    // A file of 3 GB, sparse, is never held.
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a bound leaves";
    }
    WriteResource("cdn/scenes/huge/a.bin", "");
    std::filesystem::resize_file(morva::FileUtils::getInstance()->fullPathForFilename("cdn/scenes/huge/a.bin"),
                                 3ULL << 30);
    EXPECT_TRUE(test::HoldsWithin(64 << 20, [&] {
        ServePackedContent(Outside().cdn, Outside().settings);
        return !isPublished("huge") && isPublished("small");
    }));
}

}  // namespace
}  // namespace desktop
