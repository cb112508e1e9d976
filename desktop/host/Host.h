#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "desktop/host/FrameLoop.h"
#include "desktop/host/Options.h"
#include "platform/engine/Application.h"

namespace desktop {

inline constexpr int kExitBadUsage = 2;

// Called once the engine's folders, clock and seed are set; the host then launches what it returns.
using ApplicationFactory = std::function<std::unique_ptr<morva::Application>(const Options&)>;

// Runs the frames of the launched application. The run ends when it returns, and fails when it throws.
using Driver = std::function<void(FrameLoop&, const Options&)>;

// Called, as the factory is, before the launch: what keeps the application from starting, as a line that the log and
// the error screen give; empty when nothing does.
using StartCheck = std::function<std::optional<std::string>(const Options&)>;

// Follows the options. A run of the plain sample that nobody could see or end plays one round by itself.
void DriveAsAsked(FrameLoop& loop, const Options& options);

// The generated content, which lies beside the executable. Ends in "/".
[[nodiscard]] std::string SampleFolder();

// The lobby's main script, where its loader looks: none is no error of a script, since the loader runs nothing then and
// says nothing. Nothing is missing for an offline game.
[[nodiscard]] std::optional<std::string> MissingLobbyScript(const Options& options);

// One whole run, from the command line (without the program's name) to the exit status.
[[nodiscard]] int RunHost(std::span<const std::string_view> arguments, const ApplicationFactory& makeApplication,
                          const Driver& drive = DriveAsAsked, const StartCheck& check = {});

}  // namespace desktop
