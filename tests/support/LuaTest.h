#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/Ref.h"
#include "tests/support/EngineTest.h"

namespace test {

// A headless engine with a Lua state of its own, whose error hook keeps the errors. One that the test has not taken by
// its end fails it.
class LuaTest : public EngineTest {
public:
    static void Run(std::string_view source);
    [[nodiscard]] static lua::Ref Eval(const std::string& expression);
    // The expression's values, each through tostring, with a blank between them.
    [[nodiscard]] static std::string Show(const std::string& expression);

    [[nodiscard]] std::vector<std::string> TakeLuaErrors();

protected:
    LuaTest();
    ~LuaTest() override;

private:
    std::vector<std::string> m_errors;
};

}  // namespace test
