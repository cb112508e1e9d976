// Whole runs of the host with lobbies whose scripts fail.
#include <gmock/gmock.h>

#include "desktop/host/ErrorScreen.h"
#include "desktop/host/Host.h"
#include "desktop/host/LobbyApplication.h"
#include "desktop/host/Visitor.h"
#include "platform/engine/Label.h"
#include "platform/engine/graphics/TextRasterizer.h"
#include "tests/support/EngineTest.h"

namespace desktop {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

// Feeds failing Lua scripts to the host and compares three results: the exit status, the text on
// standard error and the pixels of the last frame. Run writes the script, starts the host without
// a window and leaves what it captured in the fixture's fields, so ScriptPath and checks on
// m_error or m_screenshot have meaning only after it. ShowsLine draws the expected line again with
// the error screen's own font and searches the frame for it. The last three tests run no script:
// they build the screen with MakeErrorScreen and read the text of its labels.
constexpr char kErrorLine[] = "Lua error: ";

// Each raises "main.lua:2: no table named prices" with "Start" below "LoadTables" on the stack.
constexpr char kRaiseWhileStarting[] = R"(local function LoadTables(name)
    error("no table named " .. name)
end
local function Start()
    LoadTables("prices")
end
Start())";

// Module 1 of scene 4, whose start raises what the line of the table says.
std::string LobbyWhoseModuleRaises(std::string_view raise, std::string_view hook = "") {
    return std::string(hook) + "\nlocal Modules = {}\nfunction Modules:StartModule(id) " + std::string(raise) + R"( end
        function Modules:EnterModule() end
        function Modules:IsReadyToStop() return { true } end
        Tavrin.GetModuleMgr():RegisterCallback(Modules)
        Tavrin.GetCore():AddSceneModules(4, {}, { 1 })
        Tavrin.GetCore():ChangeScene(4))";
}

// Whether the screenshot holds the line anywhere, as the error screen writes it.
bool ShowsLine(const morva::Image& screenshot, const std::string& line) {
    // Pixels of the drawn text with an alpha from 1 to 223 are the soft edges of glyphs and take
    // no part in the comparison; only solid cores and fully clear ground do.
    constexpr std::uint8_t kGlyphCore = 224;
    constexpr int kBright = 200;
    constexpr int kGroundTolerance = 8;
    const morva::Image text = morva::rasterizeText(line, {kErrorScreenFont, kErrorScreenTextSize});
    std::vector<std::pair<int, int>> cores;
    std::vector<std::pair<int, int>> ground;
    for (int y = 0; y < text.getHeight(); ++y) {
        for (int x = 0; x < text.getWidth(); ++x) {
            const std::uint8_t alpha = text.at(x, y).a;
            if (alpha >= kGlyphCore) {
                cores.emplace_back(x, y);
            } else if (alpha == 0) {
                ground.emplace_back(x, y);
            }
        }
    }
    // Both halves are needed: the cores alone would also match inside a plain bright area, and the
    // ground alone would match an empty stretch of the screen. Only the red channel is compared.
    const auto isAt = [&](int left, int top) {
        return std::ranges::all_of(
                   cores, [&](auto at) { return screenshot.at(left + at.first, top + at.second).r >= kBright; }) &&
               std::ranges::all_of(ground, [&](auto at) {
                   return std::abs(screenshot.at(left + at.first, top + at.second).r - kErrorScreenGround.r) <=
                          kGroundTolerance;
               });
    };
    // The bounds keep each pixel read inside the screenshot. One smaller than the text gives no
    // position to try, so the answer is false.
    for (int top = 0; top + text.getHeight() <= screenshot.getHeight(); ++top) {
        for (int left = 0; left + text.getWidth() <= screenshot.getWidth(); ++left) {
            // all_of is true for an empty range, so without this check a text with no solid pixel
            // would count as found on bare ground.
            if (!cores.empty() && isAt(left, top)) {
                return true;
            }
        }
    }
    return false;
}

class ErrorScreenTest : public test::EngineTest {
protected:
    // Answers the exit status; the error that standard error gives lands in m_error, the last frame in m_screenshot.
    int Run(std::string_view mainScript, std::vector<std::string_view> arguments, const Driver& drive = DriveAsAsked) {
        m_resources.Write("TavrinLua/main.lua", mainScript);
        // The arguments are views, so these strings need names that live until RunHost returns; a
        // temporary would leave the views dangling.
        const std::string resources = m_resources.Path();
        const std::string writable = WritableFolder().Path();
        const std::string screenshot = WritableFolder().Path("last.png");
        arguments.insert(arguments.end(), {"--headless", "--fast", "--resources", resources, "--writable", writable,
                                           "--screenshot", screenshot});
        testing::internal::CaptureStderr();
        const int status = RunHost(
            arguments, [](const Options&) { return std::make_unique<LobbyApplication>(); }, drive);
        m_stderr = testing::internal::GetCapturedStderr();
        // The colon in the prefix matters: the report's heading "Lua error while the scripts
        // started" does not match it. The error is cut from behind the prefix to the end of that
        // line, so only the first line of a longer message lands in m_error.
        const std::size_t start = m_stderr.find(kErrorLine);
        m_error = start == std::string::npos
                      ? ""
                      : m_stderr.substr(start + std::strlen(kErrorLine),
                                        m_stderr.find('\n', start) - start - std::strlen(kErrorLine));
        // A screenshot that cannot be loaded becomes a default image instead of ending the test
        // here.
        m_screenshot = morva::Image::load(screenshot).value_or(morva::Image());
        return status;
    }

    // The script's path as the messages give it.
    [[nodiscard]] std::string ScriptPath() const { return m_error.substr(0, m_error.find(".lua:") + 4); }

    // Kept for the whole test, so a later Run in the same test writes its main.lua over the one
    // before.
    test::TempFolder m_resources;
    std::string m_stderr;
    std::string m_error;
    morva::Image m_screenshot;
};

TEST_F(ErrorScreenTest, AnErrorThatNoHookTakesIsShownAndEndsTheRunWithStatus1) {
    struct Lobby {
        const char* what;
        std::string mainScript;
        std::vector<std::string_view> options;
        int status;
        const char* error;   // how the error on standard error ends; empty when there is none
        const char* called;  // a line of the traceback after the script's path, if any
    };
    const std::string syntaxError = "local core = Tavrin.GetCore()\ncore:ChangeScene(3\nprint('never')";
    const Lobby lobbies[] = {
        {"a main script that does not parse",
         syntaxError,
         {"--frames", "30"},
         1,
         "main.lua:3: ')' expected (to close '(' at line 2) near 'print'",
         nullptr},
        {"the same, where nobody sees the screen", syntaxError, {}, 1, "near 'print'", nullptr},
        {"a raise at the top level",
         kRaiseWhileStarting,
         {"--frames", "30"},
         1,
         "main.lua:2: no table named prices",
         ":5: in function 'Start'"},
        {"a raise in a started module's callback",
         LobbyWhoseModuleRaises("local coins = nil; print(coins.count)"),
         {"--frames", "120"},
         1,
         "main.lua:3: attempt to index local 'coins' (a nil value)",
         nullptr},
        {"an error that the hook takes",
         LobbyWhoseModuleRaises("error('no art')", "function __G__TRACKBACKFILE__() end"),
         {"--frames", "120"},
         0,
         "main.lua:3: no art",
         nullptr},
        {"a hook that raises in turn",
         LobbyWhoseModuleRaises("error('no art')", "function __G__TRACKBACKFILE__() error('hook') end"),
         {"--frames", "120"},
         1,
         "main.lua:3: no art",
         ":3: in function <"},
        {"an error that the script catches", "assert(not pcall(error, 'caught'))", {"--frames", "30"}, 0, "", nullptr},
    };
    for (const Lobby& lobby : lobbies) {
        SCOPED_TRACE(lobby.what);
        EXPECT_EQ(Run(lobby.mainScript, lobby.options), lobby.status);
        // Only the end is compared, because the message starts with the script's path in a
        // temporary folder.
        EXPECT_THAT(m_error, EndsWith(lobby.error));
        if (lobby.status == 0) {
            // An error that the hook takes is still written to standard error but must not appear
            // on the screen. The error that pcall catches leaves m_error empty, so there is no
            // line to look for.
            EXPECT_FALSE(!m_error.empty() && ShowsLine(m_screenshot, m_error));
        } else {
            EXPECT_TRUE(ShowsLine(m_screenshot, m_error)) << m_error;
        }
        if (lobby.called) {
            // The screen indents the lines of the traceback by four spaces, and the drawn line has
            // to include them to match.
            EXPECT_TRUE(ShowsLine(m_screenshot, "    " + ScriptPath() + lobby.called)) << ScriptPath();
        }
    }
}

TEST_F(ErrorScreenTest, ADriverOnALobbyThatStoppedEndsAtOnceWithTheScriptsErrorAlone) {
    constexpr int kLongWatch = 20000;
    unsigned long framesWatched = 0;
    // Neither driver would stop soon by itself: one waits for a condition that stays false, the
    // other asks for 20000 frames. No --frames option is given either, so the script's error has
    // to end the run.
    const Driver drivers[] = {
        [](FrameLoop& loop, const Options&) { Visitor(loop).WaitFor("what never comes", [] { return false; }); },
        [&](FrameLoop& loop, const Options&) {
            Visitor(loop).Watch(kLongWatch);
            framesWatched = director().getTotalFrames();
        },
    };
    for (const Driver& drive : drivers) {
        EXPECT_EQ(Run(kRaiseWhileStarting, {}, drive), 1);
        // The engine's line, then the whole report as the screen gives it.
        const std::string at = "\n    " + ScriptPath();
        EXPECT_EQ(m_stderr, kErrorLine + m_error + "\nLua error while the scripts started\n" + m_error +
                                "\n\nTraceback:\n    [C]: in function 'error'" + at + ":2: in function 'LoadTables'" +
                                at + ":5: in function 'Start'" + at + ":7: in main chunk\n");
    }
    // A total below the number of frames asked for shows that the watch was cut short.
    EXPECT_LT(framesWatched, kLongWatch);
}

TEST_F(ErrorScreenTest, TheLastErrorLinesBeforeTheScriptErrorAreShownAndWrittenWithIt) {
    constexpr char kMissingPictures[] = R"(for n = 1, 7 do morva.Sprite.create("TavrinLua/art/none" .. n .. ".png") end
local function Place(node)
    node:setPosition(1, 2)
end
Place(morva.Sprite.create("TavrinLua/art/none8.png")))";
    const auto cause = [](int picture) {
        return "cannot load the image TavrinLua/art/none" + std::to_string(picture) + ".png: no such file";
    };
    EXPECT_EQ(Run(kMissingPictures, {"--frames", "30"}), 1);
    EXPECT_THAT(m_error, EndsWith("main.lua:3: attempt to index local 'node' (a nil value)"));
    std::string loggedBefore = "\n\nLogged before it:";
    // Counts up to the eighth picture from the oldest line still kept. With kErrorLinesBefore at 5
    // it starts at 8 + 1 - 5 = 4, which agrees with the checks below that picture 4 is shown and
    // picture 3 is not.
    for (int picture = 8 + 1 - static_cast<int>(kErrorLinesBefore); picture <= 8; ++picture) {
        loggedBefore += "\n    " + cause(picture);
    }
    EXPECT_THAT(m_stderr, HasSubstr(m_error + loggedBefore + "\n\nTraceback:\n"));
    EXPECT_THAT(m_stderr, HasSubstr(ScriptPath() + ":5: in main chunk\n"));
    EXPECT_TRUE(ShowsLine(m_screenshot, m_error));
    EXPECT_TRUE(ShowsLine(m_screenshot, "    " + cause(8)));
    EXPECT_TRUE(ShowsLine(m_screenshot, "    " + cause(4)));
    EXPECT_FALSE(ShowsLine(m_screenshot, "    " + cause(3)));
}

// A NUL would end the line where it stands: it is written as "\0", on the screen and on standard error, and the error's
// own line is not among those logged before it.
TEST_F(ErrorScreenTest, AnErrorThatHoldsANulIsWrittenWholeAndOnce) {
    // C++ turns the doubled backslash into one, so Lua reads the escape \0 and puts a real NUL in
    // the message. The check below expects a backslash and the digit 0 in its place.
    EXPECT_EQ(Run("error('no price\\0for this table')", {"--frames", "30"}), 1);
    EXPECT_THAT(m_error, EndsWith("main.lua:1: no price\\0for this table"));
    EXPECT_THAT(m_stderr, StartsWith(kErrorLine + m_error + "\nLua error while the scripts started\n" + m_error +
                                     "\n\nTraceback:\n"));
    EXPECT_THAT(m_stderr, testing::Not(HasSubstr("Logged before it")));
    EXPECT_TRUE(ShowsLine(m_screenshot, m_error));
}

TEST_F(ErrorScreenTest, ALongErrorIsWrappedAndCutAboveTheHint) {
    std::string message = "main.lua:1: the price table is wrong";
    // 200 rows of over 500 characters are too many for the height and each too long for the width,
    // so both kinds of cut happen at once.
    for (int row = 1; row <= 200; ++row) {
        message += "\nrow " + std::to_string(row) + " is" + std::string(500, '!');
    }
    const auto screen = MakeErrorScreen({{message, "stack traceback:\n\t[C]: in function 'error'", true}});
    std::vector<std::shared_ptr<morva::Label>> labels;
    for (const auto& child : screen->getChildren()) {
        if (auto label = std::dynamic_pointer_cast<morva::Label>(child)) {
            labels.push_back(std::move(label));
        }
    }
    // The indexes below depend on the order in which the screen adds its labels: the hint second,
    // the error text last. Children that are no labels are skipped by the cast.
    ASSERT_EQ(labels.size(), 3U);
    const auto& text = labels[2];
    const auto& hint = labels[1];
    EXPECT_THAT(text->getString(), StartsWith("main.lua:1: the price table is wrong\nrow 1 is!!!"));
    EXPECT_THAT(text->getString(), EndsWith("more lines not shown"));
    // A row that is too long ends in an ellipsis and the next row follows directly; its rest is
    // not carried over to a new line.
    EXPECT_THAT(text->getString(), HasSubstr("!…\nrow"));
    // The text hangs down from its position while the hint stands up from its own, and y grows
    // upwards, so the bottom of the one is compared with the top of the other.
    const float textBottom = text->getPosition().y - text->getContentSize().height;
    EXPECT_GT(textBottom, hint->getPosition().y + hint->getContentSize().height);
    EXPECT_LT(text->getContentSize().width, director().getVisibleSize().width);
}

// Lines of characters that draw nothing hold more code points than a picture shows, in fewer rows than the screen has:
// the lines past them are said to be left out, and the log keeps the whole text.
TEST_F(ErrorScreenTest, AnErrorOfMoreCodePointsThanAPictureShowsIsCutWithItsMark) {
    std::string unseen;
    for (int count = 0; count < 199; ++count) {
        unseen += "\u034F";  // the combining grapheme joiner, two bytes
    }
    std::string message = "main.lua:1: bad";
    // Each row adds 201 code points: the line break, the x and 199 joiners. The 23 rows make 4623
    // of them in only 25 lines with the first and the last.
    for (int row = 1; row <= 23; ++row) {
        message += "\nx" + unseen;
    }
    message += "\nthe last line";
    // A precondition: if a picture could show the whole message, nothing would have to be cut and
    // the checks below would prove nothing.
    ASSERT_FALSE(morva::isDrawnWhole(message));
    const auto screen = MakeErrorScreen({{message, "", true}});
    const auto text = std::dynamic_pointer_cast<morva::Label>(screen->getChildren().back());
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->getString().ends_with("more lines not shown"));
    // The mark counts too: the shortened text together with its last line has to fit in a picture.
    EXPECT_TRUE(morva::isDrawnWhole(text->getString()));

    testing::internal::CaptureStderr();
    {
        // The inner block ends the watch's life before the captured output is read.
        ScriptErrorWatch watch;
        watch.Raise({message, "", true});
    }
    EXPECT_TRUE(testing::internal::GetCapturedStderr().find(unseen + "\nthe last line") != std::string::npos);
}

// A line too long for the screen is cut where a character as seen ends, never between a letter and its mark.
TEST_F(ErrorScreenTest, ALongLineIsCutBetweenCharactersAsSeen) {
    std::string accented;
    for (int count = 0; count < 200; ++count) {
        accented += "e\u0301";  // three bytes, the 400th byte a letter's
    }
    const auto screen = MakeErrorScreen({{"main.lua:1: bad\n" + accented, "", true}});
    // Joins the text of all labels, each closed by a line break, so the check need not know which
    // label holds the long line.
    std::string shown;
    for (const auto& child : screen->getChildren()) {
        if (const auto label = std::dynamic_pointer_cast<morva::Label>(child)) {
            shown += label->getString() + "\n";
        }
    }
    // 133 letters with their marks take 399 bytes, so a cut after 400 bytes would keep the 134th e
    // without its accent. The ellipsis right after the 133rd pair shows that the cut moved back to
    // a whole character.
    EXPECT_THAT(shown, HasSubstr("\n" + accented.substr(0, 133 * 3) + "…\n"));
}

}  // namespace
}  // namespace desktop
