/*
 * Gives a test its own Lua state and collects what the error hook reports. The destructor first
 * checks that no error is left untaken, and then closes the engine that the hook was registered
 * in.
 */
#include "tests/support/LuaTest.h"

#include <utility>

#include <gmock/gmock.h>

#include "platform/lua/Binding.h"

namespace test {

LuaTest::LuaTest() {
    lua::Table().Function("__G__TRACKBACKFILE__",
                          [this](bool, int, std::string text) { m_errors.push_back(std::move(text)); });
}

LuaTest::~LuaTest() {
    EXPECT_THAT(m_errors, testing::IsEmpty());
    lua::Engine::Close();
}

void LuaTest::Run(std::string_view source) {
    lua::Engine::Get().ExecuteString(source);
}

lua::Ref LuaTest::Eval(const std::string& expression) {
    // Cleared first, so an expression that fails while it runs leaves nil and not the value of an
    // earlier call.
    Run("evaluated = nil evaluated = " + expression);
    return lua::Global("evaluated");
}

std::string LuaTest::Show(const std::string& expression) {
    // Show("1, nil") passes two arguments, which select('#') counts, and gives "1 nil".
    const std::string join = R"((function(...)
        local texts = {}
        for i = 1, select('#', ...) do texts[i] = tostring((select(i, ...))) end
        return table.concat(texts, ' ')
    end))";
    return Eval(join + '(' + expression + ')').Or<std::string>("(error)");
}

std::vector<std::string> LuaTest::TakeLuaErrors() {
    return std::exchange(m_errors, {});
}

}  // namespace test
