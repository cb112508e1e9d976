#include <gmock/gmock.h>

#include "platform/crypto/Xxtea.h"
#include "platform/engine/Scene.h"
#include "platform/lua/Libraries.h"
#include "tests/support/LuaTest.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

using Script = test::LuaTest;

TEST_F(Script, LoadsSourceAndEncryptedFilesInTheirOrder) {
    lua::Engine::Get().SetScriptKey("key", "SIGN");
    WriteResource("lobby/main.lua",
                  "\xEF\xBB\xBF"
                  "found = require('lobby.a') .. ' ' .. require('lobby/b')");
    WriteResource("lobby/a.lua", "return 'hidden'");
    WriteResource("lobby/a.luac", "return 'compiled'");
    WriteResource("lobby/b.luac", "return 'hidden'");
    WriteResource("lobby/b.dat", "SIGN" + morva::xxteaEncrypt("return 'secret'", "key"));

    EXPECT_TRUE(lua::Engine::Get().ExecuteFile("lobby/main.lua"));
    EXPECT_EQ(Show("found"), "compiled secret");
}

// LuaJIT does not verify bytecode: one with a few bits flipped can crash the program.
TEST_F(Script, BytecodeIsRefusedWithItsFileNamedAndNeverRuns) {
    lua::Engine::Get().SetScriptKey("key", "SIGN");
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
        EXPECT_FALSE(lua::Engine::Get().ExecuteFile("lobby/compiled.lua"));
        Run("require 'lobby.compiled'");
        const auto naming = AllOf(HasSubstr("cannot load "), HasSubstr("lobby/compiled.luac: "));
        EXPECT_THAT(TakeLuaErrors(), ElementsAre(naming, naming));
        EXPECT_EQ(Show("ran"), "nil");
    }
    WriteResource("lobby/compiled.luac", bytecode);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(lua::Engine::Get().ExecuteFile("lobby/compiled.lua"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("lobby/compiled.luac: it holds bytecode, and a script is taken as source text only\n"));
    EXPECT_FALSE(lua::Engine::Get().ExecuteString(bytecode));
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("it holds bytecode"), HasSubstr("wrong mode")));
    EXPECT_EQ(Show("ran"), "nil");
}

// A script's own loaders take source too, and refuse bytecode, from a text or a file.
TEST_F(Script, TheBaseLibrarysLoadersRefuseBytecode) {
    const std::string path = WritableFolder().Path("dumped.bin");
    Run("dumped = string.dump(function() ran = true end); path = '" + path + "'");
    WritableFolder().Write("dumped.bin", Eval("dumped").As<std::string>());
    for (const char* call : {"load(dumped)", "load(dumped, 'x', 'b')", "loadstring(dumped)",
                             "loadstring(dumped, 'x', 'bt')", "loadfile(path)", "loadfile(path, 'b')"}) {
        SCOPED_TRACE(call);
        Run(std::string("local f, cause = ") + call + "; refusal = tostring(cause); if f then f() end");
        EXPECT_THAT(Show("refusal"), HasSubstr("wrong mode"));
    }
    Run("ok, refusal = pcall(dofile, path)");
    EXPECT_THAT(Show("refusal"), HasSubstr("wrong mode"));
    EXPECT_EQ(Show("ran"), "nil");
    Run("f = loadstring('return 6 * 7', 'x', 'b'); answer = f and f() or load('return 42')()");
    EXPECT_EQ(Show("answer"), "42");
}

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

TEST_F(Script, PrintNamesAnArgumentWhoseTostringAnswersNoText) {
    EXPECT_EQ(Show("pcall(print, 'coins', setmetatable({}, {__tostring = function() return {} end}))"),
              "false print: argument 2: tostring answered a table value, not a string");
}

TEST_F(Script, JsonMakesTheRoundTrip) {
    lua::OpenJsonLibrary();
    EXPECT_EQ(Show(R"(json.encode(json.decode('{"b":[1,2.5,"x",true],"a":{},"c":null}')))"),
              R"({"a":{},"b":[1,2.5,"x",true]})");
    Run("local loop = {} loop.self = loop json.encode(loop)");
    Run("json.decode('{')");
    EXPECT_THAT(TakeLuaErrors(), ElementsAre(HasSubstr("nested too deeply"), HasSubstr("not JSON")));
}

TEST_F(Script, AClickAndATimerReachLua) {
    lua::OpenEngineLibrary();
    const auto scene = RunEmptyScene();
    Run(R"(local button = morva.Button.create("")
           button:setContentSize(200, 80)
           button:setPosition(300, 200)
           button:setClickCallback(function()
               button:removeFromParent()
               morva.scheduleOnce("later", 0.5, function() result = "clicked" end)
           end)
           morva.getRunningScene():addChild(button))");
    Tap({600, 200});
    EXPECT_EQ(scene->getChildren().size(), 1);
    Tap({300, 200});
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_TRUE(StepUntil([] { return Show("result") == "clicked"; }));
}

}  // namespace
