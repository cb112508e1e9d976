#include "desktop/host/Host.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "desktop/host/Interruption.h"
#include "desktop/host/Visitor.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/lua/Engine.h"

namespace desktop {
namespace {

// The stand-in servers share the process's descriptors with the library; a soft limit below the hard one would only
// make them cap their connections lower.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) {
        return;
    }
    const rlim_t soft = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        morva::log("cannot raise the limit of open files from %llu to %llu: %s; the stand-in servers keep to it",
                   static_cast<unsigned long long>(soft), static_cast<unsigned long long>(limit.rlim_max),
                   std::generic_category().message(errno).c_str());
    }
}

// As a line names the writable folder: by the option that gave it, or as the default.
std::string WritableFolderName(const Options& options) {
    return (options.isWritableGiven ? "--writable " : "the default writable folder ") + options.writable;
}

std::string WritableFolderHint(const Options& options) {
    return options.isWritableGiven ? "" : " (--writable DIR names another)";
}

// A folder that takes no file would fail each of the run's writes, none of which says why. The file of the check has no
// name, so that a run that ends meanwhile leaves nothing; where the disk makes no unnamed files, it has a temporary's,
// which the next start's sweep takes.
void CheckTakesFiles(const Options& options) {
    const std::string& folder = options.writable;
    int descriptor = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        std::string probe = (std::filesystem::path(folder) / ".pelmora-write-check.tmp-XXXXXX").string();
        descriptor = ::mkostemp(probe.data(), O_CLOEXEC);
        if (descriptor >= 0) {
            ::unlink(probe.c_str());
        }
    }
    if (descriptor < 0) {
        throw UsageError(WritableFolderName(options) + ": cannot create a file there: " +
                         std::generic_category().message(errno) + WritableFolderHint(options));
    }
    ::close(descriptor);
}

void PrepareEngine(const Options& options) {
    RaiseDescriptorLimit();
    // A write past the limit of a file's size then fails with EFBIG, which its writer names, and ends nothing.
    std::signal(SIGXFSZ, SIG_IGN);
    if (std::error_code error; !std::filesystem::create_directories(options.writable, error) && error) {
        throw UsageError(WritableFolderName(options) + ": " + error.message() + WritableFolderHint(options));
    }
    CheckTakesFiles(options);
    std::vector<std::string> roots = options.resources;
    roots.push_back(SampleFolder());
    morva::FileUtils::getInstance()->setResourceRoots(roots);
    morva::FileUtils::getInstance()->setWritablePath(options.writable);
    morva::AudioEngine::setDeviceAllowed(!options.headless);
    if (options.seed) {
        morva::setRandomSeed(*options.seed);
    }
    if (options.fast) {
        morva::Clock::freeze();
    }
}

// However a run ends, the scenes leave while the application that they call back is still there.
struct Session {
    std::unique_ptr<morva::Application> application;

    ~Session() {
        morva::Director::getInstance().reset();
        application.reset();
        morva::AudioEngine::end();
        morva::Clock::thaw();
    }
};

// A driver that waits for the application fails once its run has stopped on a script error, which has been told, or
// once a signal has ended it, which is an end like any other.
void DriveUntilAnError(FrameLoop& loop, const Options& options, const Driver& drive) {
    try {
        drive(loop, options);
    } catch (const std::exception&) {
        if (!loop.HasStoppedOnError() && !Interruption::Signal()) {
            throw;
        }
    }
    if (const auto signal = Interruption::Signal()) {
        morva::log("pelmora: %s ends the run", *signal == SIGINT ? "SIGINT" : "SIGTERM");
    }
}

int Run(const Options& options, const ApplicationFactory& makeApplication, const Driver& drive,
        const StartCheck& check) {
    // First, so that a signal at any step of the start ends the run as its own end does; before the session, so that a
    // signal while the servers close them still waits for them.
    const Interruption interruption;
    PrepareEngine(options);
    // A file from an earlier run is never taken for this one's last frame.
    if (std::error_code ignored; !options.screenshot.empty()) {
        std::filesystem::remove(options.screenshot, ignored);
    }
    ScriptErrorWatch errors;
    if (const auto missing = check ? check(options) : std::nullopt) {
        errors.Raise({.message = *missing, .isWhileRunningScript = true}, "The lobby cannot start");
    }
    const Session session{makeApplication(options)};
    if (!session.application->launch()) {
        throw std::runtime_error("the application did not launch");
    }
    FrameLoop loop(options, errors);
    // The last frame goes to the user's file however the run ends, unless a box of the run has been kept there.
    const auto keepLastFrame = [&] {
        return options.screenshot.empty() || loop.HasKeptLastFrame() ||
               morva::Director::getInstance().captureScreen(options.screenshot);
    };
    try {
        DriveUntilAnError(loop, options, drive);
    } catch (const std::exception&) {
        static_cast<void>(keepLastFrame());
        throw;
    }
    const bool saved = keepLastFrame();
    return saved && !loop.HasStoppedOnError() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

void DriveAsAsked(FrameLoop& loop, const Options& options) {
    const bool isPlainSample = !options.offline && options.resources.empty() && options.touches.empty();
    if (isPlainSample && options.headless && !options.frames) {
        PlayOneRound(loop);
    } else {
        loop.Run();
    }
}

std::optional<std::string> MissingLobbyScript(const Options& options) {
    constexpr char kMainScript[] = "TavrinLua/main.lua";
    const std::string writable = morva::FileUtils::getInstance()->getWritablePath();
    if (options.offline || lua::Engine::HasScript(writable + kMainScript) || lua::Engine::HasScript(kMainScript)) {
        return std::nullopt;
    }
    std::string folders;
    for (const std::string& root : morva::FileUtils::getInstance()->getResourceRoots()) {
        // The folder first, which would otherwise be blamed for holding no script.
        std::error_code error;
        if (const auto status = std::filesystem::status(root, error); !std::filesystem::is_directory(status)) {
            return "cannot start the lobby: its folder " + root +
                   (status.type() == std::filesystem::file_type::not_found ? " is not there"
                    : error                                                ? " cannot be looked at: " + error.message()
                                                                           : " is no folder");
        }
        folders += (folders.empty() ? "" : ", ") + root;
    }
    return "cannot start the lobby: " + folders + " and the writable folder " + writable + " hold no main script " +
           kMainScript;
}

std::string SampleFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").replace_filename("sample/");
}

int RunHost(std::span<const std::string_view> arguments, const ApplicationFactory& makeApplication, const Driver& drive,
            const StartCheck& check) {
    try {
        const Options options = ParseOptions(arguments);
        if (options.help) {
            std::fputs(UsageText().c_str(), stdout);
            return EXIT_SUCCESS;
        }
        return Run(options, makeApplication, drive, check);
    } catch (const UsageError& error) {
        morva::log("pelmora: %s", error.what());
        return kExitBadUsage;
    } catch (const std::exception& error) {
        morva::log("pelmora: %s", error.what());
        return EXIT_FAILURE;
    }
}

}  // namespace desktop
