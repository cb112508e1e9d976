#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Scene.h"
#include "platform/lua/Engine.h"

namespace desktop {

// A script error that no hook took, with the error lines that were logged just before it, oldest first: among them is
// often its first cause, such as a picture that could not be loaded.
inline constexpr std::size_t kErrorLinesBefore = 5;  // at most
struct ScriptError {
    lua::UntakenError error;
    std::vector<std::string> loggedBefore;
    std::string heading;
};

// Keeps the first script error that no hook took, from its making to its end, and writes its whole report to standard
// error as the error screen gives it. Main thread only.
class ScriptErrorWatch {
public:
    ScriptErrorWatch();
    ~ScriptErrorWatch();
    ScriptErrorWatch(const ScriptErrorWatch&) = delete;
    ScriptErrorWatch& operator=(const ScriptErrorWatch&) = delete;

    [[nodiscard]] const std::optional<ScriptError>& First() const { return m_first; }
    // Takes an error that the host found itself, as a hook would have had it.
    // An error that the host found before any script ran has a heading of its own.
    void Raise(const lua::UntakenError& error, std::string heading = {});

private:
    std::optional<ScriptError> m_first;
};

// How the error screen writes the message and the traceback, in white on its ground.
inline constexpr char kErrorScreenFont[] = "DejaVu Sans Mono";
inline constexpr float kErrorScreenTextSize = 15;
inline constexpr morva::Color4B kErrorScreenGround{24, 26, 33, morva::kOpaque};

// What the error screen says, in the order it says it: a heading, then the message, the error lines logged before it
// and the traceback.
[[nodiscard]] std::string ErrorScreenHeading(const lua::UntakenError& error);
[[nodiscard]] std::string ErrorScreenText(const ScriptError& error);

// The heading and the text over a dark ground, as large as the visible area. A text too long for it is cut at a line,
// with a mark that says how many lines are missing. The back key (Escape) ends the director, as closing the window
// does.
[[nodiscard]] std::shared_ptr<morva::Scene> MakeErrorScreen(const ScriptError& error);

}  // namespace desktop
