#include "platform/lua/Engine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include <lua.hpp>

#include "platform/crypto/Xxtea.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/OwnFile.h"
#include "platform/engine/ReadBounds.h"

namespace lua {
namespace {

constexpr char kErrorHook[] = "__G__TRACKBACKFILE__";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// LuaJIT does not verify bytecode, and a damaged chunk can take the program down: scripts are loaded as source only.
constexpr char kSourceOnly[] = "t";
constexpr char kBytecodeSign = '\x1B';

// Closed by Close() or not at all: at exit, what the scripts' objects refer to may be gone already.
Engine* g_engine = nullptr;
Engine::UntakenErrorHandler g_untakenErrorHandler;
std::uint64_t g_boundCall = 0;      // the one that runs for a script now, or 0
std::uint64_t g_lastBoundCall = 0;  // the number of the latest

// Read by a signal handler on any thread, so lock-free. The state, while the native side has called a script that has
// not returned; whether scripts are to stop.
constinit std::atomic<lua_State*> g_running = nullptr;
constinit std::atomic<bool> g_isStopAsked = false;
static_assert(std::atomic<lua_State*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
bool g_hasStopped = false;     // the script that the native side called last, and what it called
bool g_hasToldOfStop = false;  // since scripts were last allowed to run

// Empty when there is no such script.
std::string FindScript(std::string_view stem) {
    for (const char* extension : {".dat", ".luac", ".lua"}) {
        std::string path = morva::FileUtils::getInstance()->fullPathForFilename(std::string(stem) + extension);
        if (!path.empty()) {
            return path;
        }
    }
    return {};
}

std::string_view Stem(std::string_view name) {
    for (const std::string_view extension : {".luac", ".lua"}) {
        if (name.ends_with(extension)) {
            return name.substr(0, name.size() - extension.size());
        }
    }
    return name;
}

bool IsBytecode(std::string_view chunk) {
    return chunk.starts_with(kBytecodeSign);
}

std::string TextAt(lua_State* state, int index) {
    std::size_t size = 0;
    const char* text = lua_tolstring(state, index, &size);
    return text ? std::string(text, size) : std::string();
}

// One write for the line, so that it is whole and at once on standard output.
int Print(lua_State* state) {
    const int count = lua_gettop(state);
    luaL_Buffer line;
    luaL_buffinit(state, &line);
    for (int index = 1; index <= count; ++index) {
        luaL_addstring(&line, index > 1 ? "\t" : "");
        lua_getglobal(state, "tostring");
        lua_pushvalue(state, index);
        lua_call(state, 1, 1);
        if (!lua_isstring(state, -1)) {
            return luaL_error(state, "print: argument %d: tostring answered a %s value, not a string", index,
                              luaL_typename(state, -1));
        }
        luaL_addvalue(&line);
    }
    luaL_addchar(&line, '\n');
    luaL_pushresult(&line);
    std::fwrite(lua_tostring(state, -1), 1, lua_objlen(state, -1), stdout);
    std::fflush(stdout);
    return 0;
}

// The base library's load and loadstring, called with their mode argument, at MODE_AT, set to source only.
template <int kModeAt>
int LoadSourceOnly(lua_State* state) {
    lua_settop(state, std::max(lua_gettop(state), kModeAt));
    lua_pushstring(state, kSourceOnly);
    lua_replace(state, kModeAt);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

// Pushes the file that a script loads by itself as a function, or the text of an error: its text within
// lua.maxScriptBytes, measured on its opened descriptor, so that neither a large file nor a FIFO holds the program, and
// loaded as source under its name, as the base library loads it. Without a name, standard input, as there.
int LoadFileText(lua_State* state, const char* name) {
    if (!name) {
        return luaL_loadfilex(state, nullptr, kSourceOnly);
    }
    const morva::ReadBound bound = morva::scriptBound();
    const morva::OwnFile file = morva::readOwnFile(name, bound.bytes);
    if (file.state == morva::OwnFileState::Missing) {
        lua_pushfstring(state, "cannot open %s: %s", name, std::strerror(ENOENT));
        return LUA_ERRFILE;
    }
    if (file.state != morva::OwnFileState::Whole) {
        const std::string cause = file.state == morva::OwnFileState::TooLarge
                                      ? morva::formatText("it is %llu bytes, more than the %llu that %s may hold",
                                                          static_cast<unsigned long long>(file.size),
                                                          static_cast<unsigned long long>(bound.bytes), bound.kind)
                                      : file.cause;
        lua_pushfstring(state, "cannot read %s: %s", name, cause.c_str());
        return LUA_ERRFILE;
    }
    const std::string chunkName = std::string("@") + name;
    return luaL_loadbufferx(state, file.bytes.data(), file.bytes.size(), chunkName.c_str(), kSourceOnly);
}

// The base library's loadfile (name, mode, environment), whatever the mode source only.
int LoadFile(lua_State* state) {
    constexpr int kEnvironmentAt = 3;
    const char* name = luaL_optstring(state, 1, nullptr);
    lua_settop(state, kEnvironmentAt);
    if (LoadFileText(state, name) != LUA_OK) {
        lua_pushnil(state);
        lua_insert(state, -2);
        return 2;
    }
    if (lua_istable(state, kEnvironmentAt)) {
        lua_pushvalue(state, kEnvironmentAt);
        lua_setfenv(state, -2);
    }
    return 1;
}

// The base library's dofile, which takes no mode.
int DoSourceFile(lua_State* state) {
    const char* name = luaL_optstring(state, 1, nullptr);
    lua_settop(state, 1);
    if (LoadFileText(state, name) != LUA_OK) {
        return lua_error(state);
    }
    lua_call(state, 0, LUA_MULTRET);
    return lua_gettop(state) - 1;
}

// What a script loads by itself, from a text it was given or a file, is source only too.
void LoadOnlySource(lua_State* state) {
    constexpr int kLoadModeAt = 3;
    const std::pair<const char*, lua_CFunction> kLoaders[] = {
        {"load", &LoadSourceOnly<kLoadModeAt>},
        {"loadstring", &LoadSourceOnly<kLoadModeAt>},
    };
    for (const auto& [name, loader] : kLoaders) {
        lua_getglobal(state, name);
        lua_pushcclosure(state, loader, 1);
        lua_setglobal(state, name);
    }
    lua_register(state, "loadfile", &LoadFile);
    lua_register(state, "dofile", &DoSourceFile);
}

}  // namespace

Engine::Engine() : m_state(luaL_newstate(), &lua_close) {
    lua_State* state = State();
    luaL_openlibs(state);
    // Compiled code never calls a hook, and a loop that a signal must stop would go on; so the compiler is off, and no
    // script can reach the library that would turn it on again.
    luaJIT_setmode(state, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_pushnil(state);
    lua_setglobal(state, "jit");
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaded");
    lua_pushnil(state);
    lua_setfield(state, -2, "jit");
    lua_pop(state, 2);
    lua_register(state, "print", &Print);
    LoadOnlySource(state);

    // In place of the stock file loader, which knows neither the search paths nor the cipher.
    constexpr int kFileLoaderIndex = 2;
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaders");
    lua_pushcfunction(state, &FindModule);
    lua_rawseti(state, -2, kFileLoaderIndex);
    lua_pop(state, 2);
}

Engine& Engine::Get() {
    if (!g_engine) {
        g_engine = new Engine;
    }
    return *g_engine;
}

void Engine::Close() {
    delete g_engine;
    g_engine = nullptr;
}

void Engine::SetScriptKey(std::string key, std::string sign) {
    m_key = std::move(key);
    m_sign = std::move(sign);
}

bool Engine::HasScript(const std::string& name) {
    return !FindScript(Stem(name)).empty();
}

void Engine::SetUntakenErrorHandler(UntakenErrorHandler handler) {
    g_untakenErrorHandler = std::move(handler);
}

bool Engine::ExecuteFile(const std::string& name) {
    const std::string path = FindScript(Stem(name));
    return Run(Load(State(), path.empty() ? name : path));
}

bool Engine::ExecuteString(std::string_view source) {
    return Run(luaL_loadbufferx(State(), source.data(), source.size(), "=text", kSourceOnly));
}

bool Engine::ProtectedCall(int argumentCount) {
    const int status = Call(argumentCount);
    if (status != LUA_OK) {
        if (g_hasStopped) {
            lua_pop(State(), 1);
            m_traceback.clear();
        } else {
            ReportRaised(status);
        }
        lua_pushnil(State());
    }
    return status == LUA_OK;
}

int Engine::UnreportedCall(int argumentCount) {
    const int status = Call(argumentCount);
    m_traceback.clear();
    return status;
}

int Engine::Call(int argumentCount) {
    lua_State* state = State();
    const int function = lua_gettop(state) - argumentCount;
    lua_pushcfunction(state, &KeepTraceback);
    lua_insert(state, function);
    // What native code calls runs for native code, not for the script whose bound function may have made the call.
    const std::uint64_t boundCall = std::exchange(g_boundCall, 0);
    const bool isOutermost = g_running.exchange(state) == nullptr;
    if (isOutermost) {
        g_hasStopped = false;
        // A stop asked while no script ran holds for this one: a signal between two scripts stops the second.
        if (g_isStopAsked) {
            SetStopHook(state);
        }
    }
    const int status = lua_pcall(state, argumentCount, 1, function);
    if (isOutermost) {
        g_running = nullptr;
        if (g_isStopAsked) {
            lua_sethook(state, nullptr, 0, 0);
        }
    }
    g_boundCall = boundCall;
    lua_remove(state, function);
    return status;
}

void Engine::StopScripts() {
    g_isStopAsked = true;
    if (lua_State* const state = g_running.load()) {
        SetStopHook(state);
    }
}

void Engine::AllowScripts() {
    g_isStopAsked = false;
    g_hasToldOfStop = false;
}

void Engine::SetStopHook(lua_State* state) {
    lua_sethook(state, &Stop, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
}

// Raises again at each step until the outermost call has returned, so that a script that catches the error goes no
// further either. Only the first script that stops is told of: those that start after stop at their first step.
void Engine::Stop(lua_State* state, lua_Debug* where) {
    g_hasStopped = true;
    if (!std::exchange(g_hasToldOfStop, true)) {
        lua_getinfo(state, "Sl", where);
        if (where->currentline > 0) {
            morva::log("a signal stops the script at %s:%d", where->short_src, where->currentline);
        } else {
            morva::log("a signal stops the script at the start of %s", where->short_src);
        }
    }
    lua_pushliteral(state, "stopped by a signal");
    lua_error(state);
}

Engine::BoundCall::BoundCall() : m_outer(std::exchange(g_boundCall, ++g_lastBoundCall)) {}

Engine::BoundCall::~BoundCall() {
    g_boundCall = m_outer;
}

std::uint64_t Engine::CurrentBoundCall() {
    return g_boundCall;
}

std::string Engine::ErrorText(lua_State* state, int index) {
    if (lua_isstring(state, index)) {
        return TextAt(state, index);
    }
    const int value = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(state) + index + 1;
    std::string text = morva::formatText("(error object is a %s value)", luaL_typename(state, value));
    // Protected, because __tostring is a script's own code; an answer that is no text counts as none.
    if (luaL_getmetafield(state, value, "__tostring")) {
        lua_pushvalue(state, value);
        if (lua_pcall(state, 1, 1, 0) == LUA_OK && lua_isstring(state, -1)) {
            text = TextAt(state, -1);
        }
        lua_pop(state, 1);
    }
    return text;
}

// The message handler of a call: it runs where the error was raised, while the calls that led there are still on the
// stack, and leaves the error as it is.
int Engine::KeepTraceback(lua_State* state) {
    luaL_traceback(state, state, nullptr, 1);
    Get().m_traceback = TextAt(state, -1);
    lua_pop(state, 1);
    return 1;
}

// Pushes the script as a function, or the text of an error.
int Engine::Load(lua_State* state, const std::string& path) const {
    morva::OwnFile file = morva::FileUtils::getInstance()->readWithCause(path, morva::scriptBound());
    if (file.state != morva::OwnFileState::Whole) {
        lua_pushfstring(state, "cannot read %s: %s", path.c_str(), file.cause.c_str());
        return LUA_ERRFILE;
    }
    std::optional<std::string> chunk = std::move(file.bytes);
    if (!m_sign.empty() && chunk->starts_with(m_sign)) {
        chunk = morva::xxteaDecrypt(std::string_view(*chunk).substr(m_sign.size()), m_key);
    }
    if (!chunk) {
        lua_pushfstring(state, "cannot decrypt %s: wrong key or damaged file", path.c_str());
        return LUA_ERRFILE;
    }
    const std::string_view text =
        std::string_view(*chunk).substr(chunk->starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
    if (IsBytecode(text)) {
        lua_pushfstring(state, "cannot load %s: it holds bytecode, and a script is taken as source text only",
                        path.c_str());
        return LUA_ERRSYNTAX;
    }
    const int status = luaL_loadbufferx(state, text.data(), text.size(), ('@' + path).c_str(), kSourceOnly);
    if (status != LUA_OK && !TextAt(state, -1).starts_with(path)) {
        // Bytecode behind a first line, or a lack of memory: LuaJIT's message names no file.
        const std::string cause = TextAt(state, -1);
        lua_pop(state, 1);
        lua_pushfstring(state, "cannot load %s: %s", path.c_str(), cause.c_str());
    }
    return status;
}

int Engine::FindModule(lua_State* state) {
    std::string stem(Stem(luaL_checkstring(state, 1)));
    std::ranges::replace(stem, '.', '/');
    const std::string path = FindScript(stem);
    if (path.empty()) {
        lua_pushfstring(state, "\n\tno script '%s' on the search paths", stem.c_str());
        return 1;
    }
    return Get().Load(state, path) == LUA_OK ? 1 : lua_error(state);
}

bool Engine::Run(int loadStatus) {
    ++m_scriptsRunning;
    bool succeeded = loadStatus == LUA_OK;
    if (succeeded) {
        succeeded = ProtectedCall(0);
        lua_pop(State(), 1);
    } else {
        ReportRaised(loadStatus);
    }
    --m_scriptsRunning;
    return succeeded;
}

void Engine::ReportOnce(const std::string& text) {
    if (m_reported.insert(text).second) {
        Report(LUA_ERRRUN, text);
    }
}

std::optional<std::string> Engine::ReportError(int status) {
    lua_State* state = State();
    std::string text = ErrorText(state, -1);
    lua_pop(state, 1);
    return Report(status, text) ? std::nullopt : std::optional(std::move(text));
}

bool Engine::Report(int status, const std::string& text) {
    lua_State* state = State();
    const int below = lua_gettop(state);
    morva::log("Lua error: %s", morva::loggable(text).c_str());

    // An error in what the hook calls is not handed to the hook again: a hook that fails so every time would
    // never return.
    bool isTaken = false;
    lua_pushstring(state, kErrorHook);
    lua_rawget(state, LUA_GLOBALSINDEX);
    if (lua_isfunction(state, -1) && !m_isInHook) {
        lua_pushboolean(state, false);
        lua_pushinteger(state, status);
        lua_pushlstring(state, text.data(), text.size());
        m_isInHook = true;
        isTaken = lua_pcall(state, 3, 0, 0) == LUA_OK;
        m_isInHook = false;
        if (!isTaken) {
            morva::log("Lua error in %s: %s", kErrorHook, morva::loggable(ErrorText(state, -1)).c_str());
        }
    }
    lua_settop(state, below);
    return isTaken;
}

// Of an error that was raised, with the traceback that its message handler kept, if it had one.
void Engine::ReportRaised(int status) {
    std::string traceback = std::exchange(m_traceback, {});
    std::optional<std::string> untaken = ReportError(status);
    if (untaken && g_untakenErrorHandler) {
        g_untakenErrorHandler({std::move(*untaken), std::move(traceback), m_scriptsRunning > 0});
    }
}

}  // namespace lua
