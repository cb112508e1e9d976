#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "desktop/host/FrameLoop.h"
#include "desktop/host/Host.h"
#include "desktop/host/OfflineGame.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/actions/Actions.h"
#include "platform/engine/ui/Widgets.h"
#include "platform/lua/Engine.h"
#include "tests/support/Emulator.h"
#include "tests/support/EnginePrinters.h"
#include "tests/support/EngineTest.h"
#include "tests/support/Killed.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/Wait.h"

namespace desktop {
namespace {

using namespace morva;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Sprites, text in four scripts, and a button at pixel (568, 540) that ends the run.
class Showcase : public Application {
public:
    explicit Showcase(std::vector<unsigned long>& touchFrames) : m_touchFrames(touchFrames) {}

    bool applicationDidFinishLaunching() override {
        const auto scene = Scene::create();
        scene->addChild(LayerColor::create({10, 50, 90, 255}));
        float x = 0;
        for (const char* text : {"Golden fish", "金龍魚 捕鱼", "ត្រីមាស", "ปลาทองน้ำจืด"}) {
            x += 227;
            const auto label = Label::createWithSystemFont(text, "Arial", 36);
            label->setPosition(x, 280);
            const auto sprite = Sprite::create("tile.png");
            sprite->setPosition(x, 450);
            sprite->runAction(actions::repeatForever(actions::rotateBy(1, x)));
            scene->addChild(label);
            scene->addChild(sprite);
        }
        const auto button = ui::Button::create("tile.png");
        button->setTitleText("Leave");
        button->setPosition(568, 100);
        button->addTouchEventListener([this](ui::Widget&, TouchPhase phase) {
            m_touchFrames.push_back(Director::getInstance().getTotalFrames() + 1);
            if (phase == TouchPhase::Ended) {
                Director::getInstance().end();
            }
        });
        scene->addChild(button);
        Director::getInstance().runWithScene(scene);
        return true;
    }

private:
    std::vector<unsigned long>& m_touchFrames;
};

// A scene whose first frame runs a script that never returns, however its errors are caught.
class Looping : public Application {
public:
    bool applicationDidFinishLaunching() override {
        const auto scene = Scene::create();
        scene->addChild(LayerColor::create({10, 50, 90, 255}));
        scene->scheduleOnce("loop", 0, [](float) {
            lua::Engine::Get().ExecuteString(
                "print('looping') local on = jit and jit.on or function() end on() "
                "while true do pcall(function() while true do end end) end");
        });
        Director::getInstance().runWithScene(scene);
        return true;
    }
};

// The thread checker holds a signal back until the thread calls a function that it intercepts, which a script's loop
// never does. Clang names it through __has_feature, GCC through a macro of its own.
#if defined(__SANITIZE_THREAD__) || __has_feature(thread_sanitizer)
constexpr bool kSignalsWaitForACall = true;
#else
constexpr bool kSignalsWaitForACall = false;
#endif

// Runs the host in a child, with its standard output and error in files, until it has said the line on standard
// output; then sends the signal. Answers the child's status, or empty, with a failure that says which step the run
// did not reach and what it printed, when it did not end by itself.
std::optional<int> RunUntilSignalled(const std::function<int()>& run, const std::string& line, int signal,
                                     const test::TempFolder& folder) {
    const std::string output = folder.Path("output.txt");
    const std::string errors = folder.Path("errors.txt");
    // What an earlier child printed is never taken for this one's line.
    std::filesystem::remove(output);
    std::filesystem::remove(errors);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), STDOUT_FILENO);
        ::dup2(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), STDERR_FILENO);
        std::fflush(nullptr);
        ::_exit(run());
    }
    const bool hasSaid =
        test::WaitUntil([&] { return folder.Read("output.txt").find(line + "\n") != std::string::npos; });
    int status = 0;
    const bool hasEnded = hasSaid && ::kill(child, signal) == 0 &&
                          test::WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!hasEnded) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << (hasSaid ? "the run goes on after the signal" : "the run never says \"" + line + "\"")
                      << "; it printed:\n"
                      << folder.Read("output.txt") << "and on its standard error:\n"
                      << folder.Read("errors.txt");
        return std::nullopt;
    }
    return status;
}

// Puts the variable back as it was.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : m_name(name) {
        if (const char* value = std::getenv(name)) {
            m_value = value;
        }
    }
    ~EnvironmentVariable() { m_value ? setenv(m_name, m_value->c_str(), 1) : unsetenv(m_name); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_value;
};

class HostTest : public test::EngineTest {
protected:
    HostTest() { Image(160, 60, test::kRed).savePng(m_folder.Path("tile.png")); }

    int Run(std::vector<std::string_view> arguments, const StartCheck& check = {}) {
        const std::string folder = m_folder.Path();
        arguments.insert(arguments.begin(), {"--resources", folder, "--writable", folder});
        return RunHost(
            arguments, [&](const Options&) { return std::make_unique<Showcase>(m_touchFrames); }, DriveAsAsked, check);
    }

    test::TempFolder m_folder;
    std::vector<unsigned long> m_touchFrames;
};

TEST_F(HostTest, AScriptedTouchPressesTheButtonAndTheLastFrameIsSaved) {
    const std::string file = m_folder.Path("last.png");
    EXPECT_EQ(Run({"--headless", "--fast", "--frames", "100", "--touch", "5,5,2,20", "--touch", "568,540,5,7",
                   "--screenshot", file}),
              0);
    EXPECT_THAT(m_touchFrames, ElementsAre(5, 8));
    const Image screenshot = Image::load(file).value();
    EXPECT_EQ(screenshot.getWidth(), 1136);
    EXPECT_EQ(screenshot.at(227, 190), test::kRed);
    EXPECT_EQ(screenshot.at(0, 0), (Color4B{10, 50, 90, 255}));
}

// A run that a refusal ends still leaves its last frame in the user's file, never one from an earlier run; a box kept
// there is not drawn over by the frames after it.
TEST_F(HostTest, TheLastFrameIsSavedHoweverTheRunEnds) {
    const std::string file = m_folder.Path("last.png");
    const std::string folder = m_folder.Path();
    const auto refusedAfter = [&](bool keepsABox) {
        Image(4, 4, test::kRed).savePng(file);
        const std::vector<std::string_view> arguments = {"--resources", folder,   "--writable",   folder,
                                                         "--headless",  "--fast", "--screenshot", file};
        return RunHost(
            arguments, [&](const Options&) { return std::make_unique<Showcase>(m_touchFrames); },
            [&](FrameLoop& loop, const Options&) {
                loop.Step();
                if (keepsABox) {
                    EXPECT_EQ(loop.KeepFrame(m_folder.Path("round.png")), file);
                    morva::Director::getInstance().getRunningScene()->removeAllChildren();
                }
                loop.Step();
                throw std::runtime_error("cannot play varnel: it says \"You cannot join this table.\"");
            });
    };
    for (const bool keepsABox : {false, true}) {
        SCOPED_TRACE(keepsABox ? "a box kept" : "no box kept");
        EXPECT_EQ(refusedAfter(keepsABox), EXIT_FAILURE);
        const Image screenshot = Image::load(file).value();
        EXPECT_EQ(screenshot.getWidth(), 1136);
        EXPECT_EQ(screenshot.at(227, 190), test::kRed);
        EXPECT_FALSE(std::filesystem::exists(m_folder.Path("round.png")));
    }
}

// A signal from another program ends a run as its own end does, also while a script runs that would never return: the
// script stops, the last frame is saved, and the status is 0.
TEST_F(HostTest, SigtermOrSigintEndsTheRunAsItsOwnEndDoesEvenInAScriptThatNeverReturns) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    const std::string file = m_folder.Path("last.png");
    const std::string folder = m_folder.Path();
    const std::vector<std::string_view> arguments = {"--resources", folder,      "--writable",   folder, "--headless",
                                                     "--frames",    "100000000", "--screenshot", file};
    const auto showcase = [&] {
        return RunHost(
            arguments, [&](const Options&) { return std::make_unique<Showcase>(m_touchFrames); },
            [](FrameLoop& loop, const Options&) {
                loop.Step();
                std::puts("running");
                std::fflush(stdout);
                loop.Run();
            });
    };
    const auto looping = [&] {
        return RunHost(
            arguments, [](const Options&) { return std::make_unique<Looping>(); }, DriveAsAsked);
    };
    for (const int signal : {SIGTERM, SIGINT}) {
        const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        for (const auto& [run, line, said] :
             {std::tuple(std::function<int()>(showcase), "running", "pelmora: " + name + " ends the run\n"),
              std::tuple(std::function<int()>(looping), "looping",
                         "a signal stops the script at text:1\npelmora: " + name + " ends the run\n")}) {
            SCOPED_TRACE(name + " after " + line);
            if (kSignalsWaitForACall && std::string_view(line) == "looping") {
                continue;
            }
            std::filesystem::remove(file);
            const std::optional<int> status = RunUntilSignalled(run, line, signal, m_folder);
            ASSERT_TRUE(status);
            EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
            EXPECT_EQ(m_folder.Read("errors.txt"), said);
            const std::optional<Image> screenshot = Image::load(file);
            ASSERT_TRUE(screenshot) << "the last frame is saved";
            EXPECT_EQ(screenshot->at(0, 0), (Color4B{10, 50, 90, 255}));
        }
    }
}

// A signal that comes while the run starts, before any frame, ends it as its own end does too.
TEST_F(HostTest, ASignalWhileTheRunStartsEndsItAsItsOwnEndDoes) {
    if (test::IsEmulated()) {
        GTEST_SKIP() << test::kNoThreadsInAForkedChild;
    }
    const std::string file = m_folder.Path("last.png");
    const std::string folder = m_folder.Path();
    const std::vector<std::string_view> arguments = {"--resources", folder,      "--writable",   folder, "--headless",
                                                     "--frames",    "100000000", "--screenshot", file};
    const auto signalledAtTheStart = [](const Options&) {
        ::raise(SIGTERM);
        return std::optional<std::string>();
    };
    EXPECT_TRUE(test::EndsAnswering([&] {
        return RunHost(
                   arguments, [&](const Options&) { return std::make_unique<Showcase>(m_touchFrames); }, DriveAsAsked,
                   signalledAtTheStart) == EXIT_SUCCESS &&
               Image::load(file).has_value();
    }));
}

// Its notices are lines as the sample lobby prints them, of the loading steps only the last.
TEST_F(HostTest, AnOfflineGameSaysItsNoticesAsTheLobbyDoes) {
    const std::string folder = m_folder.Path();
    const std::vector<std::string_view> arguments = {"--writable", folder, "--headless", "--fast", "--frames", "300"};
    for (const GameEntry* game : {&Varnel::kGameEntry, &Tessaro::kGameEntry}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(
            RunHost(
                arguments, [&](const Options&) { return std::make_unique<OfflineApplication>(*game); }, DriveAsAsked),
            0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "game: GAME.LOADING/100\ngame: GAME.START\n");
    }
}

// With the soft limit of open files below the hard one, as is common, the stand-in servers would cap their
// connections lower.
TEST_F(HostTest, LeavesAfterItsFramesWithTheLimitOfOpenFilesRaised) {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit lowered{.rlim_cur = std::min<rlim_t>(limit.rlim_max, 1024) - 1, .rlim_max = limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_EQ(Run({"--headless", "--frames", "3", "--touch", "568,540,3,3"}), 0);
    EXPECT_THAT(m_touchFrames, ElementsAre(3));
    ::getrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_EQ(limit.rlim_cur, limit.rlim_max);
}

TEST_F(HostTest, AMouseClickInARealWindowReachesTheButton) {
    const test::VirtualDisplay display;
    performOnMainThread([&] { EXPECT_TRUE(display.Click(568, 540)); });
    EXPECT_EQ(Run({"--frames", "3600"}), 0);
    EXPECT_EQ(m_touchFrames.size(), 2U);
}

TEST_F(HostTest, AWindowThatCannotOpenEndsTheRunWithALineThatNamesTheDisplay) {
    // A display number that no server on this machine has.
    int number = 500;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
        ++number;
    }
    const std::string display = ':' + std::to_string(number);
    struct Case {
        const char* display;
        std::vector<std::string_view> options;
        int status;
        std::string line;  // a part of what standard error says; empty for nothing
    };
    const Case cases[] = {
        {display.c_str(),
         {"--frames", "3"},
         1,
         "pelmora: cannot open a window on the display \"" + display + "\": no display server answers there"},
        {display.c_str(), {"--frames", "3", "--headless"}, 0, ""},
        {"", {"--frames", "3"}, 0, ""},
    };
    const EnvironmentVariable x("DISPLAY");
    const EnvironmentVariable wayland("WAYLAND_DISPLAY");
    const EnvironmentVariable bus("DBUS_SESSION_BUS_ADDRESS");
    const EnvironmentVariable runtime("XDG_RUNTIME_DIR");
    unsetenv("WAYLAND_DISPLAY");
    // Without it, a Wayland library that SDL tried would complain of it on standard error.
    unsetenv("XDG_RUNTIME_DIR");
    // Otherwise SDL has D-Bus launch a session bus for the display, which leaks.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    for (const auto& [name, options, status, line] : cases) {
        setenv("DISPLAY", name, 1);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(options), status) << name;
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_THAT(output, HasSubstr(line)) << name;
        // The program's own line comes first, with nothing of a library's before it.
        EXPECT_EQ(line.empty(), !output.starts_with("pelmora:")) << output;
    }
}

// The lobby's loader says nothing of a main script that is not there; the host says which folders lack it. The sample
// beside the tests has one, so the check here looks in the test's folder alone.
TEST_F(HostTest, ALobbyWithoutItsMainScriptSaysSoInALineAndOnTheErrorScreen) {
    const std::string screenshot = m_folder.Path("last.png");
    const std::string folder = m_folder.Path();
    const StartCheck check = [&](const Options& options) {
        FileUtils::getInstance()->setResourceRoots({folder});
        return MissingLobbyScript(options);
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"--headless", "--frames", "3", "--screenshot", screenshot}, check), 1);
    const std::string line = "cannot start the lobby: " + folder + " and the writable folder " + folder +
                             " hold no main script TavrinLua/main.lua\n";
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr(line));
    EXPECT_EQ(Image::load(screenshot).value().at(1, 1), kErrorScreenGround) << "the error screen";

    for (const char* name : {"TavrinLua/main.lua", "TavrinLua/main.luac"}) {
        m_folder.Write(name, "");
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run({"--headless", "--frames", "3", "--screenshot", screenshot}, check), 0) << name;
        EXPECT_THAT(testing::internal::GetCapturedStderr(), Not(HasSubstr("main script"))) << name;
        std::filesystem::remove(m_folder.Path(name));
    }
    EXPECT_EQ(Run({"--headless", "--frames", "3", "--offline", "first"}, check), 0) << "an offline game needs none";

    // A folder that is not there is said to be missing, and the screen's heading blames no script.
    const std::string missing = m_folder.Path("sample/");
    const StartCheck inMissing = [&](const Options& options) {
        FileUtils::getInstance()->setResourceRoots({missing, folder});
        return MissingLobbyScript(options);
    };
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"--headless", "--frames", "3", "--screenshot", screenshot}, inMissing), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said,
                HasSubstr("The lobby cannot start\ncannot start the lobby: its folder " + missing + " is not there\n"));
    EXPECT_THAT(said, Not(HasSubstr("Lua error")));
}

// Each line names the folder and the cause, and the run ends at once with status 2.
TEST_F(HostTest, AWritableFolderThatTakesNoFileEndsTheRunWithItsCause) {
    const std::string resources = m_folder.Path();
    const auto runIn = [&](const std::string& writable) {
        const std::vector<std::string_view> arguments = {"--resources", resources,  "--writable", writable,
                                                         "--headless",  "--frames", "3"};
        return RunHost(
            arguments, [&](const Options&) { return std::make_unique<Showcase>(m_touchFrames); }, DriveAsAsked);
    };
    // Even to root, the kernel's folder of devices and drivers takes no file.
    testing::internal::CaptureStderr();
    EXPECT_EQ(runIn("/sys"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "pelmora: --writable /sys: cannot create a file there: Permission denied\n");

    // A read-only file system, mounted in a child of its own, given and as the default, which is named as such.
    const std::string folder = m_folder.Path("read-only");
    std::filesystem::create_directory(folder);
    const std::string said = m_folder.Path("said.txt");
    const pid_t child = ::fork();
    if (child == 0) {
        const bool isMounted = ::unshare(CLONE_NEWNS) == 0 &&
                               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                               ::mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, nullptr) == 0;
        if (!isMounted) {
            ::_exit(100);
        }
        ::dup2(::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600), STDERR_FILENO);
        const int given = runIn(folder);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
        const std::vector<std::string_view> arguments = {"--resources", resources, "--headless", "--frames", "3"};
        const int byDefault = RunHost(
            arguments, [&](const Options&) { return std::make_unique<Showcase>(m_touchFrames); }, DriveAsAsked);
        ::_exit(given == byDefault ? given : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 100) {
        GTEST_SKIP() << "no mount of a read-only file system here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream file(said);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}),
              "pelmora: --writable " + folder + ": cannot create a file there: Read-only file system\n" +
                  "pelmora: the default writable folder " + folder +
                  "/pelmora: Read-only file system (--writable DIR names another)\n");
}

// The start's check that the writable folder takes a file leaves nothing there however the run ends: its file has no
// name there, even for a moment.
TEST_F(HostTest, TheCheckOfTheWritableFolderNamesNoFileThere) {
    const std::string resources = m_folder.Path();
    const std::string writable = m_folder.Path("writable");
    std::filesystem::create_directory(writable);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(watch, writable.c_str(), IN_CREATE), 0);
    const std::vector<std::string_view> arguments = {"--resources", resources,  "--writable", writable,
                                                     "--headless",  "--frames", "1"};
    EXPECT_EQ(RunHost(
                  arguments, [&](const Options&) { return std::make_unique<Showcase>(m_touchFrames); }, DriveAsAsked),
              0);
    std::vector<std::string> made;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t size = 0; (size = ::read(watch, events, sizeof events)) > 0;) {
        for (const char* at = events; at < events + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            made.emplace_back(event->len > 0 ? event->name : "");
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_THAT(made, testing::Each(testing::Not(testing::StartsWith(".pelmora-write-check"))));
}

// The start undoes what unpacks left in the writable folder. A FIFO in the place of a plan is never waited for: it is
// set aside with its staging folder and a line, and the run goes on.
TEST_F(HostTest, AStartEndsWhateverStandsInThePlaceOfAnUnpacksPlan) {
    const std::string staging = m_folder.Path(".unzip-abc123");
    std::filesystem::create_directory(staging);
    ASSERT_EQ(::mkfifo((staging + "/plan").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(test::EndsAnswering([&] { return Run({"--headless", "--frames", "3"}) == 0; }));
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("cannot undo the unpack of " + staging +
                          ": its plan is none that an unpack wrote: it is no plain file; what it may have moved stays "
                          "in place, and what that replaced stays in " +
                          staging + ".left\n"));
    EXPECT_TRUE(std::filesystem::is_fifo(staging + ".left/plan"));
}

TEST_F(HostTest, ABadOptionGivesOneLineAndStatus2) {
    const std::pair<std::vector<std::string_view>, const char*> cases[] = {
        {{"--colour"}, "unknown option --colour"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-1"}, "--frames -1: not a whole number"},
        {{"--seed", "4294967296"}, "not a whole number in range"},
        {{"--touch", "1,2,3"}, "expected X,Y,FIRST,LAST"},
        {{"--touch", "1,2,4,3"}, "the last frame lies before the first"},
        {{"--offline", "third"}, "expected first or second"},
        {{"--resources", "/dev/null/none"}, "no such folder"},
        {{"--screenshot", "/dev/null/a.png"}, "no such folder"},
        {{"--screenshot", "/tmp"}, "--screenshot /tmp: a folder, where a file is expected"},
        {{"--screenshot", "/tmp/"}, "--screenshot /tmp/: a folder, where a file is expected"},
        {{"--writable", "--frames", "5"}, "--writable needs a value: DIR, where --frames is an option"},
        {{"--frames", "--headless"}, "--frames needs a value: N, where --headless is an option"},
        {{"--writable", "/dev/null/none"}, "--writable /dev/null/none"},
    };
    for (const auto& [arguments, message] : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(arguments), kExitBadUsage);
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_THAT(output, HasSubstr(message));
        EXPECT_EQ(std::ranges::count(output, '\n'), 1);
    }
}

}  // namespace
}  // namespace desktop
