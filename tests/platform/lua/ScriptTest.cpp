/*
 * Drives lua::Engine and the Lua libraries through real files, checking which scripts load, which
 * are refused and what a refusal says. A test writes files to the resource or writable folder,
 * runs them through the engine or through Lua's own loaders, and reads the outcome back from Lua
 * globals with Show, from the recorded Lua errors or from captured stderr. Files that could make a
 * read hang or grow, such as FIFOs, devices and oversized files, are put in a script's way on
 * purpose. Settings, the read fault and the stop flag outlive a single call, so the order in which
 * they are set and undone matters.
 */
#include <csignal>
#include <filesystem>

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/crypto/Xxtea.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/ReadBounds.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/lua/Libraries.h"
#include "tests/support/BoundedMemory.h"
#include "tests/support/Killed.h"
#include "tests/support/LuaTest.h"
#include "tests/support/Wait.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Script = test::LuaTest;

// Each module exists twice, so the answer shows which file wins: lobby/a gives "compiled", so
// .luac is taken before .lua, and lobby/b gives "secret", so .dat is taken before .luac. The main
// file opens with a UTF-8 byte order mark, which has to be dropped before Lua parses it. The two
// require calls also show that a dot and a slash name the same folder.
TEST_F(Script, LoadsSourceAndEncryptedFilesInTheirOrder) {
    lua::Engine::Get().SetScriptKey("key", "SIGN");
    WriteResource("lobby/main.lua",
                  "\xEF\xBB\xBF"
                  "found = require('lobby.a') .. ' ' .. require('lobby/b')");
    WriteResource("lobby/a.lua", "return 'hidden'");
    WriteResource("lobby/a.luac", "return 'compiled'");
    WriteResource("lobby/b.luac", "return 'hidden'");
    // The sign in front marks the file as encrypted; what follows it is decrypted with the key set
    // above, so both parts must match that call.
    WriteResource("lobby/b.dat", "SIGN" + morva::xxteaEncrypt("return 'secret'", "key"));

    EXPECT_TRUE(lua::Engine::Get().ExecuteFile("lobby/main.lua"));
    EXPECT_EQ(Show("found"), "compiled secret");
}

// LuaJIT does not verify bytecode: one with a few bits flipped can crash the program.
TEST_F(Script, BytecodeIsRefusedWithItsFileNamedAndNeverRuns) {
    lua::Engine::Get().SetScriptKey("key", "SIGN");
    // The dumped function would set the global ran, so ran staying nil proves below that no form
    // of the bytecode was executed.
    const std::string bytecode = Eval("string.dump(function() ran = true end)").As<std::string>();
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"plain", bytecode},
        {"encrypted", "SIGN" + morva::xxteaEncrypt(bytecode, "key")},
        {"marked", "\xEF\xBB\xBF" + bytecode},
        {"behind a first line", "#!/usr/bin/env luajit\n" + bytecode},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        WriteResource("lobby/compiled.luac", file);
        // The call asks for .lua while only the .luac exists, so the error has to name the file
        // that was really found.
        EXPECT_FALSE(lua::Engine::Get().ExecuteFile("lobby/compiled.lua"));
        Run("require 'lobby.compiled'");
        const auto naming = AllOf(HasSubstr("cannot load "), HasSubstr("lobby/compiled.luac: "));
        // There is one error from ExecuteFile and one from require. Taking them also empties the
        // record, which is why each round again expects exactly two.
        EXPECT_THAT(TakeLuaErrors(), ElementsAre(naming, naming));
        EXPECT_EQ(Show("ran"), "nil");
    }
    WriteResource("lobby/compiled.luac", bytecode);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lua::Engine::Get().ExecuteFile("lobby/compiled.lua"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("lobby/compiled.luac: it holds bytecode, and a script is taken as source text only\n"));
    EXPECT_FALSE(lua::Engine::Get().ExecuteString(bytecode));
    // The file is refused by the engine's own check, but the string gets as far as Lua's loader,
    // whose text-only mode answers "wrong mode".
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("it holds bytecode"), HasSubstr("wrong mode")));
    EXPECT_EQ(Show("ran"), "nil");
}

// A script of 100 GB (sparse: it takes no room on the disk) is refused from its size, in a few megabytes.
TEST_F(Script, AScriptPastItsBoundIsRefusedBeforeItIsRead) {
    if (!test::CanBoundMemory()) {
        GTEST_SKIP() << "the sanitizers reserve more address space than a bound leaves";
    }
    // The ULL suffix is needed: 100 << 30 is 107374182400, which does not fit in a 32-bit int.
    constexpr std::uintmax_t kHundredGigabytes = 100ULL << 30;
    constexpr std::size_t kRoom = 64 << 20;
    WriteResource("lobby/huge.lua", "");
    const std::string path = morva::FileUtils::getInstance()->fullPathForFilename("lobby/huge.lua");
    std::filesystem::resize_file(path, kHundredGigabytes);
    const std::string refusal = "cannot read " + path + ": it is " + std::to_string(kHundredGigabytes) +
                                " bytes, more than the " + std::to_string(morva::scriptBound().bytes) +
                                " that a script may hold";
    // The refusal caught by pcall stays in the Lua variable, so the record of errors holds just
    // the one from ExecuteFile. A loader that took memory for the file's size, or read it through,
    // would run out of the 64 MiB allowed here.
    EXPECT_TRUE(test::HoldsWithin(kRoom, [&] {
        Run("ok, refusal = pcall(require, 'lobby.huge')");
        return !lua::Engine::Get().ExecuteFile("lobby/huge.lua") &&
               testing::Matches(ElementsAre(HasSubstr(refusal)))(TakeLuaErrors()) &&
               Show("ok, refusal").find(refusal) != std::string::npos;
    }));
}

// A script's own loadfile and dofile read within lua.maxScriptBytes, as every script is read, and wait for no FIFO;
// what they load keeps its file's name, and loadfile's environment.
TEST_F(Script, AScriptsLoadfileAndDofileReadWithinTheBoundOfAScript) {
    morva::Settings::set("lua.maxScriptBytes", "1000");
    const std::string path = WritableFolder().Path("own.lua");
    Run("path = '" + path + "'");
    const std::string source = "return 'own', x";
    // The source has 15 characters, so 985 spaces bring the file to exactly 1000 bytes, the
    // largest size that still loads. The 986 spaces further down make it 1001, the smallest that
    // does not.
    WritableFolder().Write("own.lua", source + std::string(1000 - source.size(), ' '));
    EXPECT_EQ(Show("loadfile(path)()"), "own nil");
    // The chunk returns the free name x, which is nil among the globals and 7 in the table passed
    // as its environment, so the result shows which environment it got.
    EXPECT_EQ(Show("loadfile(path, 'bt', {x = 7})()"), "own 7");
    EXPECT_EQ(Show("dofile(path)"), "own nil");
    WritableFolder().Write("own.lua", source + std::string(1001 - source.size(), ' '));
    const std::string refusal = "cannot read " + path + ": it is 1001 bytes, more than the 1000 that a script may hold";
    // loadfile reports a failure as nil and a message, while dofile raises it; hence the pcall
    // around the second.
    EXPECT_EQ(Show("loadfile(path)"), "nil " + refusal);
    EXPECT_EQ(Show("pcall(dofile, path)"), "false " + refusal);
    WritableFolder().Write("own.lua", "return (");
    EXPECT_THAT(Show("loadfile(path)"), HasSubstr("nil " + path + ":1: "));
    EXPECT_EQ(Show("loadfile(path .. '.absent')"), "nil cannot open " + path + ".absent: No such file or directory");

    // The regular file has to go first, as mkfifo fails on a path that already exists.
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string noFile = "cannot read " + path + ": it is no plain file";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. The
    // check is that both loaders return at all, as well as what they say.
    EXPECT_TRUE(test::EndsAnswering(
        [&] { return Show("loadfile(path)") == "nil " + noFile && Show("pcall(dofile, path)") == "false " + noFile; }));
}

// A script's own loaders take source too, and refuse bytecode, from a text or a file.
TEST_F(Script, TheBaseLibrarysLoadersRefuseBytecode) {
    const std::string path = WritableFolder().Path("dumped.bin");
    Run("dumped = string.dump(function() ran = true end); path = '" + path + "'");
    WritableFolder().Write("dumped.bin", Eval("dumped").As<std::string>());
    // Some calls ask for binary mode outright with 'b'. Those must be refused as well, since the
    // mode is the script's to choose and must not open the way to bytecode.
    for (const char* call : {"load(dumped)", "load(dumped, 'x', 'b')", "loadstring(dumped)",
                             "loadstring(dumped, 'x', 'bt')", "loadfile(path)", "loadfile(path, 'b')"}) {
        SCOPED_TRACE(call);
        // A loader that did hand back a function has it called here, so that ran would be set and
        // the check after the loop would notice.
        Run(std::string("local f, cause = ") + call + "; refusal = tostring(cause); if f then f() end");
        EXPECT_THAT(Show("refusal"), HasSubstr("wrong mode"));
    }
    Run("ok, refusal = pcall(dofile, path)");
    EXPECT_THAT(Show("refusal"), HasSubstr("wrong mode"));
    EXPECT_EQ(Show("ran"), "nil");
    // Source text offered under mode 'b' may be loaded or refused; either way the answer is 42, by
    // 6 * 7 or by the plain load that follows. It shows that ordinary source still loads after all
    // the refusals.
    Run("f = loadstring('return 6 * 7', 'x', 'b'); answer = f and f() or load('return 42')()");
    EXPECT_EQ(Show("answer"), "42");
}

// The three names fail at different stages: foreign bears the sign but was encrypted with another
// key, broken decrypts nothing and fails in the parser, and absent is never found. Each is tried
// by ExecuteFile and by require, which gives the two errors expected.
TEST_F(Script, AFileThatCannotRunIsReportedWithItsName) {
    lua::Engine::Get().SetScriptKey("key", "SIGN");
    WriteResource("foreign.lua", "SIGN" + morva::xxteaEncrypt("return 1", "another key"));
    WriteResource("broken.lua", "return (");
    for (const char* name : {"foreign", "broken", "absent"}) {
        EXPECT_FALSE(lua::Engine::Get().ExecuteFile(name + std::string(".lua")));
        Run("require '" + std::string(name) + "'");
        EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr(name), HasSubstr(name)));
    }
}

// A stop asked while no script runs, as by a signal between two scripts, holds for every script that starts after,
// until scripts are allowed again; one line says where the first stopped.
TEST_F(Script, AStopAskedBetweenScriptsStopsThoseAfterUntilScriptsAreAllowedAgain) {
    lua::Engine& engine = lua::Engine::Get();
    testing::internal::CaptureStderr();
    lua::Engine::StopScripts();
    // The loop is long enough to be caught while running, yet the stop already stands, so it must
    // not get as far as setting count.
    EXPECT_FALSE(engine.ExecuteString("local n = 0 while n < 1e8 do n = n + 1 end count = n"));
    EXPECT_FALSE(engine.ExecuteString("count = 1"));
    lua::Engine::AllowScripts();
    EXPECT_TRUE(engine.ExecuteString("count = (count or 0) + 2"));
    // The whole of stderr is compared, so the second refused script must add no line of its own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a signal stops the script at the start of text\n");
    // The sum tells which scripts ran: 2 means neither of the stopped ones, 3 would mean that
    // count = 1 was executed, and 100000002 that the loop was.
    EXPECT_EQ(Show("count"), "2");
    // A stop makes ExecuteString answer false but is not recorded as a Lua error.
    EXPECT_THAT(TakeLuaErrors(), IsEmpty());
}

TEST_F(Script, PrintNamesAnArgumentWhoseTostringAnswersNoText) {
    // The first argument is a good string, so the message has to count to 2 to name the one at
    // fault.
    EXPECT_EQ(Show("pcall(print, 'coins', setmetatable({}, {__tostring = function() return {} end}))"),
              "false print: argument 2: tostring answered a table value, not a string");
}

// A FIFO in the place of a file would hold its open until another program came to its other end. What is no regular
// file is refused with a line, and so is a device.
TEST_F(Script, TheScriptsReadAndWriteRegularFilesAlone) {
    lua::OpenEngineLibrary();
    const std::string path = WritableFolder().Path("Version.json");
    Run("path = '" + path + "'");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    // The write is tried first and the read second, in one expression. Neither may wait for the
    // other end of the FIFO, and both report failure by value, false and nil, without raising an
    // error.
    EXPECT_EQ(Show("morva.writeFile(path, '{}'), morva.readFile(path)"), "false nil");
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, HasSubstr("cannot write " + path + ": it is no regular file"));
    EXPECT_THAT(said, HasSubstr("cannot read " + path + ": it is no plain file"));
    // A write that puts a new file in place by renaming would replace the FIFO without ever
    // opening it, so its survival is checked too.
    EXPECT_TRUE(std::filesystem::is_fifo(path));
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Show("morva.writeFile(path, '{}'), morva.readFile(path), morva.readFile('/dev/zero')"), "false nil nil");
    said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, HasSubstr("cannot read " + path + ": a folder stands in its place"));
    EXPECT_THAT(said, HasSubstr("cannot read /dev/zero: it is no plain file"));
    std::filesystem::remove(path);
    // The same path works once nothing odd stands there, so the refusals came from the kind of
    // file and not from the path.
    EXPECT_EQ(Show("morva.writeFile(path, '{}'), morva.readFile(path)"), "true {}");
}

// What is read is what was opened: a FIFO put in the file's place after it was found is not waited on, and a file past
// the scripts' limit is not read.
TEST_F(Script, AScriptReadsNoFIFOAndNoFilePastItsLimit) {
    lua::OpenEngineLibrary();
    const std::string path = WritableFolder().Path("Version.json");
    Run("path = '" + path + "'");
    morva::Settings::set("files.maxScriptReadBytes", "1000");
    // A file of exactly 1000 bytes is still read. The limit concerns reading alone: the next line
    // writes 1001 bytes and succeeds.
    ASSERT_EQ(Show("morva.writeFile(path, ('a'):rep(1000)), #morva.readFile(path)"), "true 1000");
    ASSERT_EQ(Show("morva.writeFile(path, ('a'):rep(1001))"), "true");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Show("morva.readFile(path)"), "nil");
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        HasSubstr("cannot read " + path + ": it is 1001 bytes, more than the 1000 that a script's read may hold"));
    // With the limit of 1000 gone, the refusal below can be put down to the FIFO and not to a
    // size.
    morva::Settings::reset();

    // The hook is called at the steps of a read. At the opening of this path it swaps the file for
    // a FIFO, after the file was found, so a check made by name beforehand cannot help; the opened
    // file itself has to be examined.
    morva::setReadFault([&](const std::string& read, morva::ReadStep step) {
        if (read == path && step == morva::ReadStep::Open) {
            std::filesystem::remove(path);
            EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
        }
        // Zero injects no error, and the read goes on with whatever now stands at the path.
        return 0;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(Show("morva.readFile(path)"), "nil");
    // The hook refers to the local path, so it is removed before that goes out of scope.
    morva::setReadFault({});
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("cannot read " + path + ": it is no plain file"));
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// Whether some file of the folder is part-way through a write of one of those sizes.
bool IsAnyPartWritten(const std::string& folder, std::uintmax_t smaller, std::uintmax_t larger) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::uintmax_t size = entry.file_size(ignored);
        // A temporary can be renamed away between being listed and being measured. The error code
        // then keeps file_size from throwing, and the size it returns must not be used, so the
        // error is tested first.
        if (!ignored && size > 0 && size != smaller && size != larger) {
            return true;
        }
    }
    return false;
}

// Killed in the middle of a write, a script's file holds the list before it, whole.
TEST_F(Script, AFileThatAScriptWritesIsNeverHalfWritten) {
    lua::OpenEngineLibrary();
    const std::string path = WritableFolder().Path("Version.json");
    // Long enough that the write is seen under way.
    const std::string lists[] = {std::string(32 << 20, 'a'), std::string(48 << 20, 'b')};
    // The numbers are 32 << 20 and 48 << 20, the same lists as in C++. Different letters and
    // lengths make a mixture or a cut-off file equal to neither.
    Run("path = '" + path + "'; lists = { ('a'):rep(33554432), ('b'):rep(50331648) }");
    for (int round = 0; round < 6; ++round) {
        // The parent leaves a whole list at the path before the fork, so there is a valid earlier
        // state in every round. In round 0 it writes lists[1], and the child's first write has
        // written = 1 and so takes lists[2].
        Run("written = " + std::to_string(round % 2) + "; morva.writeFile(path, lists[written + 1])");
        const pid_t writer = ::fork();
        if (writer == 0) {
            // The child never leaves this loop, so it cannot run on into the rest of the test;
            // SIGKILL ends it, with no chance to tidy up.
            for (;;) {
                lua::Engine::Get().ExecuteString(
                    "written = written + 1; morva.writeFile(path, lists[written % 2 + 1])");
            }
        }
        EXPECT_TRUE(test::WaitUntil([&] { return IsAnyPartWritten(WritableFolder().Path(), 32 << 20, 48 << 20); }))
            << "round " << round;
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        // Read only after waitpid, when the writer is surely gone and the file can no longer
        // change.
        const std::string now = WritableFolder().Read("Version.json");
        EXPECT_TRUE(now == lists[0] || now == lists[1]) << "round " << round << ": " << now.size() << " bytes";
        // The killed writer's temporary, which the next start would sweep.
        for (const auto& entry : std::filesystem::directory_iterator(WritableFolder().Path())) {
            // A leftover of partial size would satisfy IsAnyPartWritten at once in the next round,
            // and the writer would be killed before its write had begun.
            if (entry.path() != path) {
                std::filesystem::remove(entry.path());
            }
        }
    }
}

TEST_F(Script, JsonMakesTheRoundTrip) {
    lua::OpenJsonLibrary();
    // The null entry disappears, since a Lua table cannot hold nil, while the empty object stays
    // an object and does not turn into an array. Whole numbers come back without a fraction.
    EXPECT_EQ(Show(R"(json.encode(json.decode('{"b":[1,2.5,"x",true],"a":{},"c":null}')))"),
              R"({"a":{},"b":[1,2.5,"x",true]})");
    // A table that contains itself has no end, so the encoder has to stop at a depth and raise an
    // error.
    Run("local loop = {} loop.self = loop json.encode(loop)");
    Run("json.decode('{')");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("nested too deeply"), HasSubstr("not JSON")));
}

TEST_F(Script, AClickAndATimerReachLua) {
    lua::OpenEngineLibrary();
    // The scene has to be running before the script, which adds its button to whatever
    // getRunningScene returns.
    const auto scene = RunEmptyScene();
    // The callback removes its own button and then goes on to set a timer, so the Lua function has
    // to outlive the button it was attached to.
    Run(R"(local button = morva.Button.create("")
           button:setContentSize(200, 80)
           button:setPosition(300, 200)
           button:setClickCallback(function()
               button:removeFromParent()
               morva.scheduleOnce("later", 0.5, function() result = "clicked" end)
           end)
           morva.getRunningScene():addChild(button))");
    // This tap is 300 to the right of the button's position, more than its whole width of 200, so
    // it misses and the button stays.
    Tap({600, 200});
    EXPECT_EQ(scene->getChildren().size(), 1);
    Tap({300, 200});
    EXPECT_TRUE(scene->getChildren().empty());
    // The timer is set for half a second later and fires in a later frame, so frames are stepped
    // until the result shows.
    EXPECT_TRUE(StepUntil([] { return Show("result") == "clicked"; }));
}

}  // namespace
