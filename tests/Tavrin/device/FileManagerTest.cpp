/*
 * Tests file access, search paths, saved game data and hex transfer, both through C++ objects and
 * through the Lua object files. The fixture starts the framework before each test body, so files
 * written in a body appear while it is already running. Errors raised in Lua are collected and
 * have to be taken with TakeLuaErrors where a test provokes them.
 */
#include <gmock/gmock.h>

#include "Kelmar/Exception.h"
#include "Tavrin/device/FileManager.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/UserDefault.h"
#include "tests/support/FrameworkTest.h"

namespace Tavrin {
namespace {

using enum FileManager::APP_FOLDER;

// Leaves the Lua global files behind, which the scripts in the tests use as the file manager.
class FileManagerTest : public test::FrameworkTest {
protected:
    FileManagerTest() {
        StartFramework();
        Run("files = Tavrin.GetFileMgr()");
    }
};

TEST_F(FileManagerTest, TellsTheWritableFolderFromTheResources) {
    const FileManager files;
    WriteResource("note.txt", "packed");
    EXPECT_EQ(files.ReadTextFile("note.txt", Writable), "");
    EXPECT_EQ(files.ReadTextFile("note.txt", Resources), "packed");

    EXPECT_TRUE(files.SaveFile(WritableFolder().Path("note.txt"), "saved"));
    EXPECT_EQ(files.ReadFile("note.txt", Writable), "saved");
    // A lookup in the resources finds the writable folder's copy first, so the packed text is now
    // hidden by the saved one.
    EXPECT_EQ(files.ReadTextFile("note.txt", Resources), "saved");
    // Saving does not create the missing parent folder, so it fails.
    EXPECT_FALSE(files.SaveFile("missing/note.txt", "lost"));

    // A plain file of that name is in the way and gives place to the directory, as the next check
    // shows.
    files.EnsureDirectory("note.txt/");
    EXPECT_EQ(Show("files:IsDirectory('note.txt', 1), files:IsFileExist('note.txt', 1)"), "true false");
    files.removeDirectory("note.txt");
    EXPECT_FALSE(WritableFolder().Has("note.txt"));

    // Folder number 2 raises an exception, which arrives as a Lua error.
    Run("files:IsFileExist('note.txt', 2)");
    EXPECT_THAT(TakeLuaErrors(), testing::ElementsAre(testing::HasSubstr(Kelmar::Exception::kNotImplemented)));
}

TEST_F(FileManagerTest, OnlyRememberedSearchPathsAreRecovered) {
    std::vector<std::string> expected = morva::FileUtils::getInstance()->getSearchPaths();
    EXPECT_EQ(expected.front(), WritableFolder().Path());
    // The second argument puts a path in front and the third has it remembered. So first/ is kept
    // once despite two calls, passing/ is dropped, and foreign/, added through another manager
    // object, is unknown to the component.
    Run(R"(files:AddSearchPath('first/', true, true) files:AddSearchPath('first/', true, true)
           files:AddSearchPath('last/', false, true) files:AddSearchPath('passing/', true, false)
           Tavrin.FileManager():AddSearchPath('foreign/', true, true))");
    Comp<FileManager>().RecoverSearchPath();
    expected.insert(expected.begin(), "first/");
    expected.emplace_back("last/");
    EXPECT_EQ(morva::FileUtils::getInstance()->getSearchPaths(), expected);
}

TEST_F(FileManagerTest, GameDataSurvivesARestartExceptUnderTheEmptyKey) {
    Run("files:SaveGameData('coins', '5') files:SaveGameData('', 'lost')");
    // Dropping the instance forces the values to be read from storage again, as after a restart.
    morva::UserDefault::destroyInstance();
    EXPECT_EQ(Show("files:LoadGameData('coins'), #files:LoadGameData('other')"), "5 0");
    EXPECT_EQ(morva::UserDefault::getInstance()->getStringForKey(""), "");
}

TEST_F(FileManagerTest, AReadCallsBackWithHexTextAndLetsGoOfItsFunction) {
    WriteResource("bytes.bin", "\x01\xab\xff");
    // The keys of held are weak, so a callback stays there only as long as something else refers
    // to it. The missing file gets no call, and a nil callback does no harm.
    Run(R"(heard, held = {}, setmetatable({}, {__mode = 'k'})
           for _, path in ipairs{'missing.bin', 'bytes.bin'} do
               local callback = function(hex) heard[#heard + 1] = path .. '=' .. hex error('from the callback') end
               held[callback] = true
               files:GetFileDataToString(path, callback)
           end
           files:GetFileDataToString('bytes.bin', nil))");
    // collectgarbage returns a number, which counts as true in Lua, so the expression yields
    // next(held): nil once both callbacks are released.
    ASSERT_TRUE(StepWhileWaiting([] { return Eval("collectgarbage() and next(held)").IsNil(); }));
    EXPECT_EQ(Show("unpack(heard)"), "bytes.bin=01ABFF");
    EXPECT_THAT(TakeLuaErrors(), testing::SizeIs(1));
}

TEST_F(FileManagerTest, APictureComesBackFromHexTextOrTheFailureIsReported) {
    WriteResource("picture.png", morva::Image(3, 2, {10, 20, 30, 40}));
    Run("files:GetFileDataToString('picture.png', function(text) hex = text end)");
    ASSERT_TRUE(StepWhileWaiting([] { return Eval("hex").IsString(); }));
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        Show("files:SaveStringToImage('copy.png', hex:lower() .. 'f'), files:SaveStringToImage('bad.png', 'zz00'),"
             "files:SaveStringToImage('missing/copy.png', hex)"),
        "true false false");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("cannot save the picture bad.png: unknown format or damaged"));
    // Pixel (2, 1) is the last of the 3 by 2 picture. Its alpha of 40 has become 255.
    EXPECT_EQ(morva::Image::load(WritableFolder().Path("copy.png")).value().at(2, 1),
              (morva::Color4B{10, 20, 30, 255}));
    EXPECT_FALSE(WritableFolder().Has("bad.png"));
}

}  // namespace
}  // namespace Tavrin
