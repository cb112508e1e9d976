/*
 * Checks how Lua tables become binary commands and how a dispatcher turns commands into calls on
 * Lua callbacks. The fixture's callbacks append what they receive to the Lua global calls, so a
 * test delivers a command and compares that string. The command's type decides which callback
 * hears it, and unreadable content ends the calls at the point where reading fails.
 */
#include <gmock/gmock.h>

#include "Brel2/SequenceCommand.h"
#include "Tavrin/net/CommandProcessor.h"
#include "Tavrin/net/DataCompressor.h"
#include "platform/lua/Binding.h"
#include "tests/support/LuaTest.h"

namespace Tavrin {
namespace {

using Brel2::Command;
using Header = Brel2::SequenceJsonCommandHeader;
using namespace std::string_literals;

constexpr std::uint8_t kGeneral = 1;
constexpr std::uint8_t kObserved = 2;
constexpr std::uint8_t kSequence = 3;

Command Make(std::uint8_t type, const auto&... values) {
    Command command(type);
    (command.WriteContent(values), ...);
    return command;
}

class CommandProcessorTest : public test::LuaTest {
protected:
    CommandProcessorTest() {
        // The __index function answers to whatever method name is called, so unexpected calls are
        // recorded too. table.concat accepts only strings and numbers; a table or boolean argument
        // would raise an error.
        Run(R"lua(
            function Recorder(label)
                return setmetatable({}, { __index = function(_, name)
                    return function(_, ...)
                        calls = calls .. label .. name .. "(" .. table.concat({ ... }, ",") .. ")"
                    end
                end })
            end)lua");
        m_dispatcher.RegisterCallback(Eval("Recorder('')"));
        m_dispatcher.AddCallbackForLuaObserver(kObserved, Eval("Recorder('observer:')"));
        // Shares its type with the observer above. No expected string carries this label, so the
        // observer has to take precedence.
        m_dispatcher.AddCallbackForLuaSequenceJsonCommand(kObserved, Eval("Recorder('outranked:')"));
        m_dispatcher.AddCallbackForLuaSequenceJsonCommand(kSequence, Eval("Recorder('')"));
    }

    [[nodiscard]] std::string Deliver(const Command& command) {
        Run("calls = ''");
        m_dispatcher.OnCommand(command.Clone());
        return Show("calls");
    }

    CommandDispatcher m_dispatcher{"Test"};
};

TEST_F(CommandProcessorTest, TablesBecomeCommands) {
    // A type keeps one byte: 300 - 256 = 44. Text gets a two-byte length, low byte first, so 'x'
    // becomes 1, 0, x. A nested command is its type 2, the content length 4, 0, then the four
    // bytes 2, 0, x, y.
    const struct {
        const char* table;
        int type;
        std::string content;
    } cases[] = {
        {"{ m_type = 300, m_content = 'x' }", 44, "\1\0x"s},
        {"{ m_type = '7' }", 7, ""},
        {"{ m_type = 1, m_content = { m_type = 2, m_content = 'xy' } }", 1, "\2\4\0\2\0xy"s},
    };
    for (const auto& [table, type, content] : cases) {
        const Command command = GetCommandFromLuaTable(Eval(table));
        EXPECT_EQ(command.GetType(), type) << table;
        EXPECT_EQ(command.GetContent(), content) << table;
    }
}

TEST_F(CommandProcessorTest, OtherShapesAreRefused) {
    Run("endless = { m_type = 1 } endless.m_content = endless");
    for (const char* table :
         {"nil", "{}", "{ m_type = 7, m_content = 5 }", "{ m_type = 7, m_content = ('x'):rep(2055) }", "endless"}) {
        EXPECT_ANY_THROW(std::ignore = GetCommandFromLuaTable(Eval(table))) << table;
    }
    for (const char* table : {"{ m_type = 7 }", "{ m_type = 7, m_content = { m_type = 0 } }"}) {
        EXPECT_ANY_THROW(std::ignore = GetCompactCommandFromLuaTable(Eval(table))) << table;
    }
}

TEST_F(CommandProcessorTest, EachTypeTakesItsRoadAsFarAsItCanBeRead) {
    constexpr std::uint8_t kStrayByte = 9;
    // A header's third field counts the items. With 1, "a" is an item and the end follows; with 0,
    // "z" goes to the end; with 2, the second item is missing and HandleEnd is not called.
    // 0xFFFFFFFF reaches Lua as a signed value, hence -1.
    const std::pair<Command, const char*> cases[] = {
        {Make(kGeneral), "OnCommand(1,{})"},
        {Make(kGeneral, DataCompressor::Compress("[1]")), "OnCommand(1,[1])"},
        {Make(kGeneral, kStrayByte), ""},
        {Make(kObserved, Make(8)), "observer:OnCommand(8,)"},
        {Make(kObserved, Make(8, "a", "b", kStrayByte)), "observer:OnCommand(8,a)observer:OnCommand(8,b)"},
        {Make(kObserved), ""},
        {Make(kSequence, Header{.headerValue = 0xFFFFFFFF}), "HandleHeader(-1)"},
        {Make(kSequence, Header{5, true, 1}, "a"), "HandleHeader(5)HandleItem(a)HandleEnd()"},
        {Make(kSequence, Header{5, true, 0}, "z"), "HandleHeader(5)HandleEnd(z)"},
        {Make(kSequence, Header{5, true, 2}, "a"), "HandleHeader(5)HandleItem(a)"},
    };
    for (const auto& [command, calls] : cases) {
        EXPECT_EQ(Deliver(command), calls);
    }
    // Must remove the observer and sequence callbacks as well as the general one.
    m_dispatcher.ClearCallback();
    for (const auto& [command, calls] : cases) {
        EXPECT_EQ(Deliver(command), "");
    }
}

TEST_F(CommandProcessorTest, ACallbackMayFailOrRemoveItself) {
    lua::Table().Function("Remove", [this] { m_dispatcher.RemoveCallbackForLuaObserver(kObserved); });
    // Text is recorded before the error, so "a" counts although it fails. "b" removes the callback
    // in mid-delivery, after which "c" must reach nobody, not even the outranked callback.
    m_dispatcher.AddCallbackForLuaObserver(kObserved, Eval(R"({ OnCommand = function(_, _, text)
        calls = calls .. text
        if text == "a" then error("refused") else Remove() end
    end })"));

    EXPECT_EQ(Deliver(Make(kObserved, Make(8, "a", "b", "c"))), "ab");
    EXPECT_THAT(TakeLuaErrors(), testing::ElementsAre(testing::HasSubstr("refused")));
}

}  // namespace
}  // namespace Tavrin
