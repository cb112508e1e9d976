#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

struct lua_State;
struct lua_Debug;

namespace lua {

// A value that is not what the native side needs. Thrown inside a bound function, it becomes a Lua error, like any
// other exception.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A script error that the scripts' error hook did not take, for whoever shows it.
struct UntakenError {
    std::string message;                // as the hook would have had it
    std::string traceback;              // the calls that led to it, innermost first; empty when a script did not load
    bool isWhileRunningScript = false;  // while a script file or text loaded or ran, not in a later call
};

// The one Lua state, with the standard libraries and the script loader. Main thread only.
//
// A script "name.lua" is looked for through the search paths as "name.dat", "name.luac" and "name.lua". Each holds
// source text, as it is or encrypted; bytecode is refused with a line that names the file. `require` finds its modules
// the same way.
class Engine {
public:
    // Opens the state on first use.
    [[nodiscard]] static Engine& Get();
    // Closes it. References that are still held read as nil from then on.
    static void Close();

    [[nodiscard]] lua_State* State() const { return m_state.get(); }
    [[nodiscard]] std::weak_ptr<lua_State> Lifetime() const { return m_state; }

    // A script that starts with the sign is XXTEA under the key from there on.
    void SetScriptKey(std::string key, std::string sign);

    // Whether the script exists in any of its three forms.
    [[nodiscard]] static bool HasScript(const std::string& name);

    // False after an error, which is reported like that of any call.
    bool ExecuteFile(const std::string& name);
    // Source text only, as a file.
    bool ExecuteString(std::string_view source);

    // Calls the function that lies below its arguments on the stack, and leaves one result in their place. After an
    // error that result is nil, and the error has been logged and handed to the global "__G__TRACKBACKFILE__".
    bool ProtectedCall(int argumentCount);
    // As ProtectedCall, but the error is neither logged nor handed on: it is left in the result's place. Answers Lua's
    // status.
    int UnreportedCall(int argumentCount);

    // Lives while a bound function runs for the script that called it; the binding makes one for each such call.
    class BoundCall {
    public:
        BoundCall();
        ~BoundCall();
        BoundCall(const BoundCall&) = delete;
        BoundCall& operator=(const BoundCall&) = delete;

    private:
        std::uint64_t m_outer;
    };
    // The number of the bound call that runs for a script now, a new one for each call; 0 while native code runs on its
    // own. What such a call reads of its arguments is that script's own read.
    [[nodiscard]] static std::uint64_t CurrentBoundCall();

    // The text of the error value at the index: a string or number as it is, what the __tostring of any other value
    // gives, or else its type, as "(error object is a table value)". Raises nothing.
    [[nodiscard]] static std::string ErrorText(lua_State* state, int index);

    // Logs a script's mistake that raised no Lua error, and hands it to the error hook like one. A text that was
    // reported before is dropped: the native side asks most callbacks again every frame.
    void ReportOnce(const std::string& text);

    // Safe in a signal handler, from any thread: the script that runs now stops at its next step, with the scripts that
    // it called and that called it, as on an error that nobody reports, and a line says where. Every script that the
    // native side calls after stops so at its first step, until AllowScripts.
    static void StopScripts();
    static void AllowScripts();

    // Hears each error that no hook took: the scripts set none, or theirs raised in turn. An error that a script
    // catches itself never gets this far. Outlives the state; main thread only.
    using UntakenErrorHandler = std::function<void(const UntakenError&)>;
    static void SetUntakenErrorHandler(UntakenErrorHandler handler);

private:
    Engine();

    [[nodiscard]] int Load(lua_State* state, const std::string& path) const;
    static int FindModule(lua_State* state);
    // Calls as UnreportedCall does, and keeps the traceback of an error for its report.
    int Call(int argumentCount);
    bool Run(int loadStatus);
    static int KeepTraceback(lua_State* state);
    static void SetStopHook(lua_State* state);
    static void Stop(lua_State* state, lua_Debug* where);
    // Pops the error, logs it and hands it to the hook. Answers its text when the hook did not take it.
    std::optional<std::string> ReportError(int status);
    void ReportRaised(int status);
    // Logs the error and hands it to the hook, unless it comes from the hook's own calls. Whether the hook took it.
    bool Report(int status, const std::string& text);

    std::shared_ptr<lua_State> m_state;
    std::string m_key;
    std::string m_sign;
    std::set<std::string> m_reported;  // by ReportOnce
    std::string m_traceback;           // of the error being raised
    int m_scriptsRunning = 0;          // files or texts, one inside the other
    bool m_isInHook = false;           // while the error hook runs
};

}  // namespace lua
