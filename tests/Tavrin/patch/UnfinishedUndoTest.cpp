#include <filesystem>
#include <string>
#include <system_error>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Tavrin/patch/PatchStore.h"
#include "Tavrin/patch/VersionFile.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Zip.h"
#include "tests/support/Killed.h"
#include "tests/support/OwnWritableFolder.h"
#include "tests/support/PausedUnpack.h"
#include "tests/support/ZipArchive.h"

namespace Tavrin {
namespace {

namespace fs = std::filesystem;

constexpr PatchStore::Layout kLayout{
    .versionFile = "LocalVersion.json", .checkFolder = "checkList", .allowsLeadingSlash = true};

class UnfinishedUndo : public test::OwnWritableFolder, public testing::Test {
protected:
    ~UnfinishedUndo() override {
        morva::setDiskHook({});
        morva::setExtractionHook({});
        morva::Settings::reset();
    }

    bool Install(const std::string& code, const desktop::ZipEntries& files) {
        return PatchStore(kLayout).Install("ui.zip", code, m_writable.Write("ui.zip", test::MakeZip(files)));
    }
    void Restart() { morva::FileUtils::getInstance()->setWritablePath(m_writable.Path()); }
};

// A patch is killed as its files move in, and the start after it cannot take them back: until a start can, the old copy
// is not installed, since its files are partly the new copy's.
TEST_F(UnfinishedUndo, AModuleThatAnUndoCouldNotPutBackReadsAsNotInstalledUntilItIs) {
    ASSERT_TRUE(Install("1111", {{"ui/a", "old"}, {"ui/b", "old"}, {"ui.json", R"({"ui/a":"","ui/b":""})"}}));
    ASSERT_TRUE(test::DiesOfKill([&] {
        test::KillBeforeMove(1);
        Install("2222", {{"ui/a", "new"}, {"ui/b", "new"}, {"ui.json", R"({"ui/a":"","ui/b":""})"}});
    }));
    morva::setDiskHook([](morva::DiskChange change, const fs::path&, const fs::path&) {
        return change == morva::DiskChange::Rename ? std::make_error_code(std::errc::io_error) : std::error_code();
    });
    Restart();
    EXPECT_EQ(m_writable.Read("ui/a") + m_writable.Read("ui/b"), "newold");
    EXPECT_EQ(PatchStore(kLayout).GetInstalledCodes(), PatchStore::Codes());
    morva::setDiskHook({});
    Restart();
    EXPECT_EQ(PatchStore(kLayout).GetInstalledCodes(), (PatchStore::Codes{{"ui.zip", "1111"}}));
    EXPECT_EQ(m_writable.Read("ui/a") + m_writable.Read("ui/b"), "oldold");
}

// Another program, here a child process, patches the module and is paused between its moves: until its files are all
// in, the module holds neither copy whole and reads as not installed, and then as the new copy.
TEST_F(UnfinishedUndo, AModuleThatAnotherProgramIsPatchingReadsAsNotInstalledUntilItsFilesAreIn) {
    const auto copy = [](const std::string& content) {
        return desktop::ZipEntries{{"ui/a", content}, {"ui/b", content}, {"ui.json", R"({"ui/a":"","ui/b":""})"}};
    };
    ASSERT_TRUE(Install("1111", copy("old")));
    test::PausedUnpack other(1, [&] { return Install("2222", copy("new")); });
    ASSERT_TRUE(other.IsPaused());
    EXPECT_EQ(m_writable.Read("ui/a") + m_writable.Read("ui/b"), "newold");
    EXPECT_EQ(PatchStore(kLayout).GetInstalledCodes(), PatchStore::Codes());
    ASSERT_TRUE(other.Finish());
    EXPECT_EQ(PatchStore(kLayout).GetInstalledCodes(), (PatchStore::Codes{{"ui.zip", "2222"}}));
    EXPECT_EQ(m_writable.Read("ui/a") + m_writable.Read("ui/b"), "newnew");
}

// Another program patches the module, and this one cannot read its plan just now, or the names in the writable folder:
// which files that program is moving cannot be told, so no module reads as installed, and a line says why.
TEST_F(UnfinishedUndo, WhileWhatAnotherProgramIsPatchingCannotBeReadNoModuleReadsAsInstalled) {
    const auto copy = [](const std::string& content) {
        return desktop::ZipEntries{{"ui/a", content}, {"ui/b", content}, {"ui.json", R"({"ui/a":"","ui/b":""})"}};
    };
    ASSERT_TRUE(Install("1111", copy("old")));
    test::PausedUnpack other(1, [&] { return Install("2222", copy("new")); });
    ASSERT_TRUE(other.IsPaused());
    const fs::path writable = morva::FileUtils::getInstance()->getWritablePath();
    const struct {
        std::string read;  // a plan, or the names in a folder
        std::errc failure;
        std::string line;
    } cases[] = {
        {"plan", std::errc::too_many_files_open, "cannot read " + (writable / ".unzip-").string()},
        {"names", std::errc::io_error, "cannot read the names in " + writable.string()},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.read);
        morva::setDiskHook([&](morva::DiskChange change, const fs::path& path, const fs::path&) {
            const bool isRead =
                change == morva::DiskChange::Read && (path.filename() == "plan") == (each.read == "plan");
            return isRead ? std::make_error_code(each.failure) : std::error_code();
        });
        testing::internal::CaptureStderr();
        EXPECT_EQ(PatchStore(kLayout).GetInstalledCodes(), PatchStore::Codes());
        const std::string logged = testing::internal::GetCapturedStderr();
        EXPECT_THAT(logged, testing::HasSubstr(each.line));
        EXPECT_THAT(logged, testing::HasSubstr(std::make_error_code(each.failure).message()));
        morva::setDiskHook({});
    }
    ASSERT_TRUE(other.Finish());
    EXPECT_EQ(PatchStore(kLayout).GetInstalledCodes(), (PatchStore::Codes{{"ui.zip", "2222"}}));
}

// Another program is stopped part-way through its patch, holding the lock of the unpacks: this one changes no record,
// installs and removes nothing, each with a line, until that program is gone and its patch undone.
TEST_F(UnfinishedUndo, TheRecordsChangeOnlyUnderTheLockOfTheUnpacks) {
    const auto copy = [](const std::string& content) {
        return desktop::ZipEntries{{"ui/a", content}, {"ui/b", content}, {"ui.json", R"({"ui/a":"","ui/b":""})"}};
    };
    ASSERT_TRUE(Install("1111", copy("old")));
    morva::Settings::set("unpack.lockWaitMilliseconds", "100");
    test::StoppedUnpack other(1, [&] { return Install("2222", copy("new")); });
    ASSERT_TRUE(other.IsStopped());
    const std::string records = m_writable.Read("LocalVersion.json") + m_writable.Read("checkList/checkList.json");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(AddDataToJSONFile(m_writable.Path("LocalVersion.json"), "/other.zip", "3333"));
    EXPECT_FALSE(RemoveDataFromJSONFile(m_writable.Path("LocalVersion.json"), "/ui.zip"));
    EXPECT_FALSE(Install("3333", copy("newer")));
    EXPECT_FALSE(PatchStore(kLayout).Remove("ui.zip"));
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_THAT(logged, testing::HasSubstr("cannot change " + m_writable.Path("LocalVersion.json") +
                                           ": cannot take the lock of the unpacks in "));
    EXPECT_THAT(logged, testing::HasSubstr("another program holds it"));
    EXPECT_EQ(m_writable.Read("LocalVersion.json") + m_writable.Read("checkList/checkList.json"), records);
    EXPECT_EQ(m_writable.Read("ui/a") + m_writable.Read("ui/b"), "newold");

    ASSERT_TRUE(other.Kill());
    Restart();
    EXPECT_EQ(PatchStore(kLayout).GetInstalledCodes(), (PatchStore::Codes{{"ui.zip", "1111"}}));
    EXPECT_EQ(m_writable.Read("ui/a") + m_writable.Read("ui/b"), "oldold");
    EXPECT_TRUE(Install("3333", copy("newer")));
    EXPECT_EQ(PatchStore(kLayout).GetInstalledCodes(), (PatchStore::Codes{{"ui.zip", "3333"}}));
}

// A module cannot be one of the program's own files, nor list one as its own, which its removal would delete.
TEST_F(UnfinishedUndo, AModuleNeverTakesOrRemovesTheProgramsOwnFiles) {
    m_writable.Write("install.key", "key");
    m_writable.Write("UserValues.json", "{}");
    ASSERT_TRUE(Install("1111", {{"ui/a", "a"}, {"ui.json", R"({"ui/a":"","install.key":"","UserValues.json":""})"}}));
    ASSERT_TRUE(PatchStore(kLayout).Remove("ui.zip"));
    EXPECT_FALSE(m_writable.Has("ui/a"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PatchStore(kLayout).Install("install.key", "2222", m_writable.Write("download", "planted")));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("cannot install install.key: it names what the program keeps for itself"));
    EXPECT_EQ(m_writable.Read("install.key") + m_writable.Read("UserValues.json"), "key{}");
    EXPECT_EQ(PatchStore(kLayout).GetInstalledCodes(), PatchStore::Codes());
}

// Nor below the top: the stores, identities, caches and settings that the program keeps there, and the folders that
// hold them, stay through an update whose check file no longer lists them, a removal, and an archive that names them.
TEST_F(UnfinishedUndo, AModuleNeverTakesOrRemovesWhatTheProgramKeepsBelowTheTop) {
    const std::vector<std::string> kept = {"platform/accounts.json",     "platform/accounts.json.lock",
                                           "device/DeviceUniqueID.json", "app/identity.json",
                                           "image/faces/me.png",         "avatar/7.png",
                                           "TavrinLua/Setting.xml"};
    for (const std::string& path : kept) {
        m_writable.Write(path, "kept");
    }
    std::string listed = R"({"ui/a":"","platform":"","TavrinLua":"")";
    for (const std::string& path : kept) {
        listed += ",\"" + path + "\":\"\"";
    }
    ASSERT_TRUE(Install("1111", {{"ui/a", "a"}, {"ui.json", listed + "}"}}));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Install("2222", {{"ui/a", "b"}, {"ui.json", R"({"ui/a":""})"}}));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("platform of ui.zip: it holds what the program keeps for itself"));
    ASSERT_TRUE(Install("3333", {{"ui/a", "c"}, {"ui.json", listed + "}"}}));
    ASSERT_TRUE(PatchStore(kLayout).Remove("ui.zip"));
    EXPECT_FALSE(m_writable.Has("ui/a"));
    for (const std::string& path : kept) {
        EXPECT_FALSE(Install("4444", {{"ui/a", "d"}, {path, "HOSTILE"}, {"ui.json", R"({"ui/a":""})"}})) << path;
        EXPECT_EQ(m_writable.Read(path), "kept") << path;
    }
}

}  // namespace
}  // namespace Tavrin
