/*
 * Turns the command line into an Options value and prints the help, both from one table of
 * options. ParseOptions starts from defaults taken from the environment, looks each name up in the
 * table and hands its value to that entry's function, which checks it and stores it. The small
 * parsers throw a UsageError that says only what is wrong with the value; ParseOptions catches it
 * and puts the option and the value in front.
 */
#include "desktop/host/Options.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/engine/WholeNumber.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// An unset variable and an empty one both give an empty string, so callers need to test only for
// empty.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// With XDG_DATA_HOME empty and HOME=/home/u this gives /home/u/.local/share/pelmora. Nothing is
// created or checked here; the host does that before the run.
std::string DefaultWritableFolder() {
    const fs::path data = Environment("XDG_DATA_HOME");
    return fs::absolute((data.empty() ? fs::path(Environment("HOME")) / ".local/share" : data) / "pelmora");
}

template <typename Number>
Number ParseNumber(std::string_view text) {
    const std::optional<Number> number = morva::wholeNumber<Number>(text);
    if (!number) {
        throw UsageError("not a whole number in range");
    }
    return *number;
}

std::string ExistingFolder(const fs::path& folder) {
    // With the error code, a folder that cannot be looked at counts as missing and gets the same
    // UsageError, where the throwing overload would raise a filesystem error that ends in another
    // exit status.
    if (std::error_code error; !fs::is_directory(folder, error)) {
        throw UsageError("no such folder");
    }
    return fs::absolute(folder);
}

// The file itself need not exist; a folder in its place would be found only when the run has ended.
std::string FileInExistingFolder(std::string_view name) {
    // Made absolute first, so that a bare "last.png" has the working folder as its parent; its own
    // parent path would be empty and fail the check below. A name that ends in a slash has no
    // filename and is refused.
    const fs::path file = fs::absolute(name);
    if (std::error_code error; !file.has_filename() || fs::is_directory(file, error)) {
        throw UsageError("a folder, where a file is expected");
    }
    // Called only for its exception; the path it returns is not needed.
    ExistingFolder(file.parent_path());
    return file;
}

// "10,20,1,5" is a touch at pixel (10, 20) that the frame loop begins in frame 1 and ends in frame
// 6, the first one after LAST. FIRST and LAST may be equal, which holds it for a single frame.
ScriptedTouch ParseTouch(std::string_view text) {
    std::array<std::string_view, 4> fields;
    if (std::ranges::count(text, ',') + 1 != std::ssize(fields)) {
        throw UsageError("expected X,Y,FIRST,LAST");
    }
    for (std::string_view& field : fields) {
        // At the last field no comma is found, so substr takes all that is left. The min then
        // keeps remove_prefix within the text: for a final "5" it removes 1 character, not 2.
        field = text.substr(0, text.find(','));
        text.remove_prefix(std::min(field.size() + 1, text.size()));
    }
    const auto [x, y, first, last] = fields;
    const ScriptedTouch touch{{static_cast<float>(ParseNumber<int>(x)), static_cast<float>(ParseNumber<int>(y))},
                              ParseNumber<unsigned long>(first),
                              ParseNumber<unsigned long>(last)};
    if (touch.lastFrame < touch.firstFrame) {
        throw UsageError("the last frame lies before the first");
    }
    return touch;
}

OfflineGame ParseGame(std::string_view text) {
    if (text != "first" && text != "second") {
        throw UsageError("expected first or second");
    }
    // Relies on the check above: whatever is not "first" can only be "second" here.
    return text == "first" ? OfflineGame::First : OfflineGame::Second;
}

struct Option {
    std::string_view name;
    std::string_view valueName;  // empty when it takes no value
    const char* meaning;
    // A plain function pointer, so the table's lambdas can capture nothing and work only on the
    // Options they are given.
    void (*apply)(Options&, std::string_view value);
};

// An entry added here is both parsed and listed in the help, in this order. Entries that push back
// may be repeated and add up; for the others that take a value, the last one given wins.
constexpr Option kOptions[] = {
    {"--resources", "DIR", "searched before the sample content; may be repeated",
     [](Options& options, std::string_view value) { options.resources.push_back(ExistingFolder(value)); }},
    {"--writable", "DIR", "the writable folder (default: under the XDG data folder)",
     [](Options& options, std::string_view value) {
         options.writable = fs::absolute(value);
         options.isWritableGiven = true;
     }},
    {"--headless", "", "no window and no sound device (the default without a display)",
     [](Options& options, std::string_view) { options.headless = true; }},
    {"--frames", "N", "leave cleanly after N frames",
     [](Options& options, std::string_view value) { options.frames = ParseNumber<unsigned long>(value); }},
    {"--fast", "", "every frame is 1/60 s, with no waiting between frames but while a server's answer is due",
     [](Options& options, std::string_view) { options.fast = true; }},
    {"--seed", "N", "seeds every random source",
     [](Options& options, std::string_view value) { options.seed = ParseNumber<std::uint32_t>(value); }},
    {"--touch", "X,Y,FIRST,LAST", "holds a touch at that pixel from frame FIRST to LAST; may be repeated",
     [](Options& options, std::string_view value) { options.touches.push_back(ParseTouch(value)); }},
    {"--screenshot", "FILE", "writes the last frame as a PNG",
     [](Options& options, std::string_view value) { options.screenshot = FileInExistingFolder(value); }},
    {"--offline", "first|second", "plays that game without lobby or server",
     [](Options& options, std::string_view value) { options.offline = ParseGame(value); }},
    {"--help", "", "shows this text", [](Options& options, std::string_view) { options.help = true; }},
};

}  // namespace

Options ParseOptions(std::span<const std::string_view> arguments) {
    Options options{.writable = DefaultWritableFolder(),
                    .headless = Environment("DISPLAY").empty() && Environment("WAYLAND_DISPLAY").empty()};
    // The body advances the iterator, by one for a bare option and by two for one with a value.
    // The loop does not stop at --help, so a bad argument after it still throws.
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string name(*next++);
        const Option* option = std::ranges::find(kOptions, name, &Option::name);
        if (option == std::end(kOptions)) {
            throw UsageError("unknown option " + name + " (--help lists the options)");
        }
        const bool takesValue = !option->valueName.empty();
        // The end is tested before next is dereferenced. An empty value is refused here, so no
        // apply function has to handle one.
        if (takesValue && (next == arguments.end() || next->empty())) {
            throw UsageError(name + " needs a value: " + std::string(option->valueName));
        }
        // Its value forgotten, an option would take the next option for it.
        if (takesValue && next->starts_with("--")) {
            // A folder whose name really starts with two dashes can still be given as "./--name".
            throw UsageError(name + " needs a value: " + std::string(option->valueName) + ", where " +
                             std::string(*next) + " is an option");
        }
        const std::string value(takesValue ? *next++ : "");
        try {
            option->apply(options, value);
        } catch (const UsageError& error) {
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on the way out
            throw UsageError(name + ' ' + value + ": " + error.what());
        }
    }
    return options;
}

std::string UsageText() {
    std::string text = "Usage: pelmora [options]\n\n";
    for (const Option& option : kOptions) {
        const std::string form = std::string(option.name) + ' ' + std::string(option.valueName);
        // The column of 25 must hold the longest form, now 22 characters for --touch and --offline
        // with their values; a longer one would push its meaning out of line.
        text += morva::formatText("  %-25s %s\n", form.c_str(), option.meaning);
    }
    return text +
           "\nHeadless and without --frames, the sample lobby plays one round by itself and ends. With --resources,\n"
           "--touch or --offline it does not: such a run ends with --frames, or when it is interrupted. SIGINT or\n"
           "SIGTERM ends a run as its own end does, the tables booking the seats still taken; a second ends it at "
           "once.\n"
           "A Lua error that no hook takes is shown in the window, with the error lines logged just before it, and\n"
           "written to standard error the same way; it ends the run with exit status 1.\n";
}

}  // namespace desktop
