/*
 * Catches the first Lua error that no script handled and turns it into a log entry and a scene
 * that shows it. ScriptErrorWatch registers itself with lua::Engine, and Raise stores the error
 * with the log lines that came before it. ErrorScreenText builds one text from these for both the
 * log and the screen. MakeErrorScreen puts the heading at the top and the hint at the bottom, then
 * fits as many lines as it can between them.
 */
#include "desktop/host/ErrorScreen.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Log.h"
#include "platform/engine/ShownName.h"
#include "platform/engine/events/Input.h"

namespace desktop {
namespace {

using morva::Director;
using morva::Label;

constexpr morva::Color3B kHeadingColor{255, 120, 110};
constexpr float kHeadingSize = 26;
constexpr float kMargin = 24;  // design units, around the heading and the text
constexpr float kGap = 14;     // between the heading and the text
// With this anchor a label's position is its top left corner, so it grows downward as its text
// gets longer.
constexpr morva::Vec2 kAnchorTopLeft{0, 1};
// Longer lines are cut, so that one line alone cannot fill the screen.
constexpr std::size_t kLongestLine = 400;
constexpr char kCutLineMark[] = "…";
constexpr char kTracebackStart[] = "stack traceback:";
constexpr char kLoggedBefore[] = "Logged before it:";
constexpr char kOwnLogLine[] = "Lua error: ";  // how the engine logs every script error
constexpr char kTab[] = "    ";
constexpr char kHowToLeave[] = "Close the window or press Escape to leave.";

// Empty lines inside the text are kept, but a final newline adds none: "a\n\nb\n" gives "a", ""
// and "b".
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        // The last line may have no newline after it, so the step is held to what is left of the
        // text.
        text.remove_prefix(std::min(line.size() + 1, text.size()));
        lines.emplace_back(line);
    }
    return lines;
}

// Where a character as seen ends, in bytes.
std::string CutLine(std::string line) {
    if (line.size() <= kLongestLine) {
        return line;
    }
    const std::vector<std::size_t> ends = morva::SeenCharacterEnds(line);
    // Finds the first end past the limit and cuts at the one before it, so that no character is
    // split. With ends at 398 and 402 the line is cut at 398 bytes. If even the first character
    // ends past the limit, only the mark remains.
    const auto past = std::ranges::upper_bound(ends, kLongestLine);
    return line.substr(0, past == ends.begin() ? 0 : *std::prev(past)) + kCutLineMark;
}

std::string Joined(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t index = 0; index < count; ++index) {
        text += (index > 0 ? "\n" : "") + lines[index];
    }
    return text;
}

// The count is of lines kept: 7 out of 10 gives those 7 and "… 3 more lines not shown".
std::string WithCutMark(const std::vector<std::string>& lines, std::size_t count) {
    const std::size_t missing = lines.size() - count;
    return Joined(lines, count) + "\n… " + std::to_string(missing) + (missing == 1 ? " more line" : " more lines") +
           " not shown";
}

// As many whole lines as the label draws whole and fit into the height, or the first line alone.
void FitInto(Label& label, const std::vector<std::string>& lines, float height) {
    // Testing a text also puts it into the label, because the height is known only from there.
    // When all lines fit, the label is therefore already right.
    const auto fits = [&](const std::string& text) {
        label.setString(text);
        return label.getContentSize().height <= height && morva::isDrawnWhole(text);
    };
    if (fits(Joined(lines, lines.size()))) {
        return;
    }
    // Halves the range between a count taken to fit and one known not to, the cut mark included in
    // each test. If 6 of 10 lines fit, it tries 5, 7 and 6, then stops with 6 and 7. This relies
    // on more lines never being easier to fit than fewer.
    std::size_t fitting = 1;
    std::size_t tooMany = lines.size();
    while (tooMany - fitting > 1) {
        const std::size_t middle = (fitting + tooMany) / 2;
        (fits(WithCutMark(lines, middle)) ? fitting : tooMany) = middle;
    }
    // The last count tried may have been too many, so the text is set once more.
    label.setString(WithCutMark(lines, fitting));
}

std::shared_ptr<Label> MakeLabel(std::string text, float size, float width) {
    auto label = morva::createNode<Label>(std::move(text), morva::TextStyle{kErrorScreenFont, size, {}, width});
    label->setAnchorPoint(kAnchorTopLeft);
    return label;
}

// The last of those before the error's own line.
std::vector<std::string> ErrorLinesBefore(const std::string& message) {
    std::vector<std::string> lines = morva::recentErrorLines();
    // Searches from the end, since the same error may have been logged earlier as well. The
    // message goes through loggable to match the form in which the log holds it.
    const auto own = std::ranges::find(lines.rbegin(), lines.rend(), kOwnLogLine + morva::loggable(message));
    // The base of a reverse iterator is one past its element, so prev leads back to the error's
    // own line. That line and all after it go: A, B, own, C becomes A, B. If it is not found,
    // nothing is erased here.
    lines.erase(own == lines.rend() ? lines.end() : std::prev(own.base()), lines.end());
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(std::min(lines.size(), kErrorLinesBefore)));
    return lines;
}

}  // namespace

// Forgets older lines first, so that they are not shown as leading up to an error of this run. The
// handler holds this object's address, so the watch must stay in place until its destructor clears
// the handler.
ScriptErrorWatch::ScriptErrorWatch() {
    morva::forgetRecentErrorLines();
    lua::Engine::SetUntakenErrorHandler([this](const lua::UntakenError& error) { Raise(error); });
}

void ScriptErrorWatch::Raise(const lua::UntakenError& error, std::string heading) {
    // Later errors are neither stored nor logged here; the first one stands for the life of the
    // watch.
    if (!m_first) {
        m_first = {error, ErrorLinesBefore(error.message),
                   heading.empty() ? ErrorScreenHeading(error) : std::move(heading)};
        morva::log("%s\n%s", m_first->heading.c_str(), ErrorScreenText(*m_first).c_str());
    }
}

ScriptErrorWatch::~ScriptErrorWatch() {
    lua::Engine::SetUntakenErrorHandler(nullptr);
}

std::string ErrorScreenHeading(const lua::UntakenError& error) {
    return error.isWhileRunningScript ? "Lua error while the scripts started" : "Lua error in a running script";
}

std::string ErrorScreenText(const ScriptError& shown) {
    const lua::UntakenError& error = shown.error;
    // As the log gave it, so that a NUL cuts neither the screen's text nor standard error's.
    std::string text = morva::loggable(error.message);
    if (!shown.loggedBefore.empty()) {
        text += std::string("\n\n") + kLoggedBefore;
        for (const std::string& line : shown.loggedBefore) {
            text += "\n" + std::string(kTab) + line;
        }
    }
    if (!error.traceback.empty()) {
        std::string traceback = morva::loggable(error.traceback);
        if (traceback.starts_with(kTracebackStart)) {
            traceback.replace(0, std::string_view(kTracebackStart).size(), "Traceback:");
        }
        // The replacement holds no tab, so searching again from the same place moves on to the
        // next one.
        for (std::size_t tab = traceback.find('\t'); tab != std::string::npos; tab = traceback.find('\t', tab)) {
            traceback.replace(tab, 1, kTab);
        }
        text += "\n\n" + traceback;
    }
    return text;
}

std::shared_ptr<morva::Scene> MakeErrorScreen(const ScriptError& shown) {
    const lua::UntakenError& error = shown.error;
    const morva::Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width - 2 * kMargin;
    auto scene = morva::Scene::create();
    scene->addChild(morva::LayerColor::create(kErrorScreenGround, visible));

    const auto heading =
        MakeLabel(shown.heading.empty() ? ErrorScreenHeading(error) : shown.heading, kHeadingSize, width);
    heading->setColor(kHeadingColor);
    heading->setPosition(kMargin, visible.height - kMargin);
    scene->addChild(heading);

    const auto hint = MakeLabel(kHowToLeave, kErrorScreenTextSize, width);
    // The zero anchor is the bottom left corner, so a hint that takes more lines grows upward and
    // stays inside the margin.
    hint->setAnchorPoint({});
    hint->setPosition(kMargin, kMargin);
    scene->addChild(hint);

    // Both edges come from the measured labels, so a heading of several lines leaves the text less
    // room. With a height of 640, a heading of 30 and a hint of 20, the text runs from 572 down to
    // 58 and has 514.
    const float textTop = visible.height - kMargin - heading->getContentSize().height - kGap;
    const float textBottom = kMargin + hint->getContentSize().height + kGap;
    const auto text = MakeLabel({}, kErrorScreenTextSize, width);
    std::vector<std::string> lines;
    for (std::string& line : Lines(ErrorScreenText(shown))) {
        // Lines are cut before the fitting, which counts and drops whole lines only.
        lines.push_back(CutLine(std::move(line)));
    }
    FitInto(*text, lines, textTop - textBottom);
    text->setPosition(kMargin, textTop);
    scene->addChild(text);

    Director::getInstance().getEventDispatcher().addKeyListener({.onReleased =
                                                                     [](morva::KeyCode key) {
                                                                         if (key == morva::KeyCode::Back) {
                                                                             Director::getInstance().end();
                                                                         }
                                                                     }},
                                                                *scene);
    return scene;
}

}  // namespace desktop
