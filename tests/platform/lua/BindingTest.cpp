/*
 * Binds C++ functions and classes to Lua and checks what crosses between them: values, objects,
 * ownership and above all errors. An error that no pcall catches goes to the global Lua function
 * __G__TRACKBACKFILE__, the hook; when the hook is missing or fails itself, the handler given to
 * SetUntakenErrorHandler has it. An error in reading a bound function's argument belongs to the
 * calling script, while one in something native code does on its own is reported and the native
 * code goes on with nil. The tests run scripts with Run or Show and read reports with
 * TakeLuaErrors.
 */
#include <gmock/gmock.h>

#include "platform/engine/Log.h"
#include "platform/lua/Binding.h"
#include "tests/support/LuaTest.h"

namespace {

using testing::ElementsAre;
using testing::EndsWith;

// Takes the first place in Wallet, so that Purse lies further on. A method of Purse called on a
// Wallet then works only if the pointer is converted and not merely reinterpreted.
struct Padding {
    virtual ~Padding() = default;
    int unused = 0;
};

struct Purse {
    virtual ~Purse() = default;
    int Add(int amount) { return coins += amount; }
    int coins = 0;
};

// Its Purse does not lie at its own address.
struct Wallet : Padding, Purse {
    explicit Wallet(std::string name) : owner(std::move(name)) {}
    [[nodiscard]] const std::string& Owner() const { return owner; }
    std::string owner;
};

class Binding : public test::LuaTest {
protected:
    // Purse is bound before Wallet, which names it as its base and takes Add from it. Padding is
    // not named to Lua at all.
    Binding() {
        lua::Table("bank").Class<Purse>("Purse").Constructor<>().Method("Add", &Purse::Add);
        lua::Table("bank").Class<Wallet, Purse>("Wallet").Constructor<std::string>().Method("Owner", &Wallet::Owner);
    }
};

TEST_F(Binding, ValuesCrossInBothDirections) {
    lua::Table("a").Nested("b").Function(
        "Mix", [](int whole, std::string text, std::optional<float> scale, const std::vector<int>& list) {
            // The tuple becomes several Lua results. In the first call the text 7.9 is cut to 7,
            // the zero byte counts toward the length 3, and nil passes through the optional and
            // back. In the second the number 250 arrives as a text of 3 characters.
            return std::tuple(whole, text.size(), scale, list.back(), std::map<std::string, bool>{{"on", true}}.size());
        });
    EXPECT_EQ(Show(R"(a.b.Mix("7.9", "a\0b", nil, {1, 2}))"), "7 3 nil 2 1");
    EXPECT_EQ(Show("a.b.Mix(-1, 250, 0.5, {3})"), "-1 3 0.5 3 1");
}

TEST_F(Binding, AnObjectKeepsItsClassAndInheritsMethods) {
    // Held as a Purse but really a Wallet: Owner is found only if the object's actual class is
    // looked up when it is handed to Lua.
    const std::shared_ptr<Purse> shared = std::make_shared<Wallet>("Ann");
    lua::Table().Function("Shared", [&] { return shared; });

    EXPECT_EQ(Show("Shared():Owner(), Shared():Add(2), Shared() == Shared()"), "Ann 2 true");
    // Lua worked on this very object and not on a copy.
    EXPECT_EQ(shared->coins, 2);
    EXPECT_EQ(Show("bank.Wallet('Bo'):Owner(), bank.Purse():Add(1)"), "Bo 1");
}

TEST_F(Binding, MisuseIsALuaErrorThatNamesTheCall) {
    auto watched = std::make_shared<Purse>();
    lua::Table().Constant("watched", std::weak_ptr(watched)).Function("Fail", [] {
        throw std::runtime_error("out of coins");
    });
    // Leaves Lua with a weak reference to an object that is gone.
    watched.reset();

    // 0/0 is not a number and so fits no integer. A dot in place of the colon makes 1 the object
    // itself. io.stdout is a userdata of another library and must not be taken for a Purse, nor
    // may a plain Purse pass for the Wallet derived from it.
    const std::pair<const char*, const char*> cases[] = {
        {"bank.Purse():Add('x')", "Add: argument 1: number expected, got string"},
        {"bank.Purse():Add(0/0)", "Add: argument 1: the number does not fit an integer"},
        {"bank.Purse().Add(1)", "Add: argument 1: Purse expected, got number"},
        {"bank.Purse.Add(io.stdout, 1)", "Add: argument 1: Purse expected, got userdata"},
        {"bank.Wallet.Owner(bank.Purse())", "Owner: argument 1: Wallet expected, got Purse"},
        {"watched:Add(1)", "Add: this Purse no longer exists"},
        {"Fail()", "text:1: Fail: out of coins"},
    };
    for (const auto& [source, error] : cases) {
        Run(source);
        EXPECT_THAT(TakeLuaErrors(), ElementsAre(EndsWith(error))) << source;
    }
}

TEST_F(Binding, NeitherAnErrorNorTheCollectorSkipsADestructor) {
    const auto purse = std::make_shared<Purse>();
    lua::Table().Constant("purse", purse).Function("Take", [](const std::shared_ptr<Purse>&, int) {});
    // The shared pointer for the first argument is already made when the second one fails. Were
    // its destructor skipped by the error, or the collected global not destroyed, the count below
    // would stay above 1.
    Run("assert(not pcall(Take, purse, 'no number')) purse = nil collectgarbage()");
    EXPECT_EQ(purse.use_count(), 1);
}

TEST_F(Binding, AFailedCallGoesToTheHookAndYieldsNil) {
    Run(R"(function __G__TRACKBACKFILE__(...) reported = {...} end
           lobby = setmetatable({coins = 3}, {__index = {Double = function(self, extra) return self.coins * 2 + extra end}})
           trap = setmetatable({}, {__index = function() error({}) end}))");
    // Compared again at the end, to show that neither the failed calls nor the reads leave
    // anything on the stack.
    const int top = lua_gettop(lua::Engine::Get().State());

    // 3 * 2 + 1 = 7: the table is passed as self and the argument comes after it.
    EXPECT_EQ(lua::Global("lobby").CallMethod("Double", 1).As<int>(), 7);
    EXPECT_TRUE(lua::Global("lobby").CallMethodIfPresent("Absent").IsNil());
    // The hook has not run yet, so a method that may be absent is not reported as an error.
    EXPECT_EQ(Show("reported"), "nil");

    EXPECT_TRUE(lua::Global("lobby").CallMethod("Absent").IsNil());
    EXPECT_EQ(Show("unpack(reported)"), "false 2 attempt to call a nil value");
    // Merely reading a field can run a script, here an __index that raises a table.
    EXPECT_TRUE(lua::Global("trap")["key"].IsNil());
    EXPECT_EQ(Show("unpack(reported)"), "false 2 (error object is a table value)");
    EXPECT_EQ(lua_gettop(lua::Engine::Get().State()), top);
}

TEST_F(Binding, AnErrorThatIsNoTextIsReportedByItsTostringOrItsType) {
    const std::pair<const char*, const char*> cases[] = {
        {"error({})", "(error object is a table value)"},
        {"error(setmetatable({}, {__tostring = function() return 'no coins' end}))", "no coins"},
        {"error(setmetatable({}, {__tostring = function() error('twice') end}))", "(error object is a table value)"},
        {"error(setmetatable({}, {__tostring = function() return {} end}))", "(error object is a table value)"},
        {"error(nil)", "(error object is a nil value)"},
        {"error(true)", "(error object is a boolean value)"},
        {"error(42, 0)", "42"},
    };
    // Each source runs twice, once with the hook in place and once with it removed, and both ways
    // must give the same text. A __tostring that fails or returns no text counts as absent, and
    // the error is named by its type.
    std::vector<std::string> untaken;
    lua::Engine::SetUntakenErrorHandler([&](const lua::UntakenError& error) { untaken.push_back(error.message); });
    // Kept under another name, since the loop clears the global and has to put it back for the
    // next case.
    Run("hook = __G__TRACKBACKFILE__");
    for (const auto& [source, text] : cases) {
        Run(source);
        EXPECT_THAT(TakeLuaErrors(), ElementsAre(text)) << source;
        Run("__G__TRACKBACKFILE__ = nil " + std::string(source));
        EXPECT_THAT(std::exchange(untaken, {}), ElementsAre(text)) << source;
        Run("__G__TRACKBACKFILE__ = hook");
    }
    // The handler refers to the local untaken, so it is removed before that goes out of scope.
    lua::Engine::SetUntakenErrorHandler(nullptr);

    // So is an error of the hook itself.
    Run("function __G__TRACKBACKFILE__() error({}) end error('no coins')");
    Run("__G__TRACKBACKFILE__ = hook");
    EXPECT_EQ(morva::recentErrorLines().back(), "Lua error in __G__TRACKBACKFILE__: (error object is a table value)");
}

TEST_F(Binding, AnErrorThatNoHookTakesIsHandedOnWithItsTraceback) {
    struct Case {
        const char* source;
        const char* later;  // a global function that native code calls after the script, if any
        bool isHandedOn;
        const char* traceback;  // a part of it; empty when there is none
    };
    // An empty traceback is expected where nothing is handed on and for the text that does not
    // compile, since nothing of it has run. A hook that fails leaves the first error to be handed
    // on. A hook that calls native code in which a further error arises has that one handed on,
    // here no coins and not hook.
    const Case cases[] = {
        {"local function Pay() error('no coins') end Pay()", nullptr, true, "in function 'Pay'"},
        {"function Pay() error('no coins') end", "Pay", true, "[C]: in function 'error'"},
        {"x = = 1 -- no coins", nullptr, true, ""},
        {"function __G__TRACKBACKFILE__() error('hook') end error('no coins')", nullptr, true, "in main chunk"},
        {"function __G__TRACKBACKFILE__() end error('no coins')", nullptr, false, ""},
        {"function __G__TRACKBACKFILE__() Apply(function() error('no coins') end) end error('hook')", nullptr, true,
         "in function 'Apply'"},
        {"assert(not pcall(error, 'no coins'))", nullptr, false, ""},
    };
    lua::Table().Function("Apply", [](const lua::Ref& function) { return function(); });
    std::vector<lua::UntakenError> untaken;
    lua::Engine::SetUntakenErrorHandler([&](const lua::UntakenError& error) { untaken.push_back(error); });
    for (const auto& [source, later, isHandedOn, traceback] : cases) {
        Run("__G__TRACKBACKFILE__ = nil");
        Run(source);
        if (later) {
            EXPECT_TRUE(lua::Global(later)().IsNil());
        }
        // Stops the test on a mismatch, because untaken[0] below needs an element.
        ASSERT_EQ(untaken.size(), isHandedOn ? 1U : 0U) << source;
        if (isHandedOn) {
            // The condition is later or a traceback; only the text that does not compile has
            // neither.
            EXPECT_THAT(untaken[0].message,
                        testing::HasSubstr(later || *traceback ? ": no coins" : "unexpected symbol near '='"))
                << source;
            EXPECT_THAT(untaken[0].traceback, testing::HasSubstr(traceback)) << source;
            EXPECT_EQ(untaken[0].traceback.empty(), !*traceback) << source;
            // Pay called from native code runs after its script has ended, so the error does not
            // count as one of a running script.
            EXPECT_EQ(untaken[0].isWhileRunningScript, !later) << source;
        }
        untaken.clear();
    }
    lua::Engine::SetUntakenErrorHandler(nullptr);
}

TEST_F(Binding, AnErrorInReadingAnArgumentReachesTheCallingScript) {
    lua::Table()
        .Function("Coins", [](const lua::Ref& purse) { return purse["coins"].Or(0); })
        .Function("Apply", [](const lua::Ref& function, const lua::Ref& argument) { return function(argument); });
    // Level 0 keeps the position out of the message, so the texts can be compared whole. failure
    // is a table held in a global, so that its identity can be checked after the catch.
    Run(R"(failure = {}
           empty = setmetatable({}, {__index = function(_, key) error('no ' .. key, 0) end})
           trap = setmetatable({}, {__index = function() error(failure) end}))");

    // The script's pcall has the very error, and the hook has nothing.
    EXPECT_EQ(Show("pcall(Coins, empty)"), "false no coins");
    EXPECT_EQ(Show("select(2, pcall(Coins, trap)) == failure"), "true");
    // Here native code lies between the script and its pcall. Apply returns one value, so only the
    // false of the pcall comes back.
    EXPECT_EQ(Show("Apply(function(purse) return pcall(Coins, purse) end, empty)"), "false");
    EXPECT_THAT(TakeLuaErrors(), testing::IsEmpty());

    // Uncaught, it is the script's error like any other; what native code reads or calls on its own still reports.
    Run("Coins(empty)");
    // Apply and Coins are both native, yet the error is reported once, at the outermost call, and
    // not at each level it passes.
    EXPECT_TRUE(lua::Global("Apply")(lua::Global("Coins"), lua::Global("empty")).IsNil());
    EXPECT_TRUE(lua::Global("empty")["coins"].IsNil());
    EXPECT_THAT(TakeLuaErrors(), ElementsAre("no coins", "no coins", "no coins"));
}

TEST_F(Binding, ACallbackThatABoundFunctionMakesOnItsOwnReportsWhileTheCallGoesOn) {
    // A table kept from an earlier call is the native side's own, although it reads it while another call runs.
    lua::Ref kept;
    bool isToldOut = false;
    lua::Table()
        .Function("Keep", [&kept](const lua::Ref& callbacks) { kept = callbacks; })
        .Function("Tell", [&kept, &isToldOut] {
            // Looking the method up already runs __index and raises. kept is no argument of this
            // call, so the error is reported here, the next line still runs and the script's pcall
            // sees success.
            kept.CallMethodIfPresent("OnTold");
            isToldOut = true;
        });
    Run("Keep(setmetatable({}, {__index = function(_, key) error('no ' .. key, 0) end}))");

    EXPECT_EQ(Show("pcall(Tell)"), "true");
    EXPECT_TRUE(isToldOut);
    EXPECT_THAT(TakeLuaErrors(), ElementsAre("no OnTold"));
}

TEST_F(Binding, ACoroutineCanCallNativeCodeThatCallsBack) {
    lua::Table().Function("Apply", [](const lua::Ref& function, int value) { return function(value); });
    // The callback runs on the coroutine's own stack and gives 41 + 1. Called with nothing, Apply
    // accepts the missing first argument as a reference to nil and stops at the second. pcall
    // calls it without a name, so the message says native function.
    EXPECT_EQ(Show("coroutine.wrap(function() return Apply(function(n) return n + 1 end, 41), pcall(Apply) end)()"),
              "42 false native function: argument 2: number expected, got no value");
}

TEST_F(Binding, AReferenceThatOutlivesTheStateIsNil) {
    const lua::Ref table = Eval("{1}");
    // The reference is still in scope and is also destroyed after the state is closed. Its element
    // 1 was 1, so the -1 below shows that nothing is read any more.
    lua::Engine::Close();
    EXPECT_TRUE(table.IsNil());
    EXPECT_EQ(table[1].Or(-1), -1);
}

}  // namespace
