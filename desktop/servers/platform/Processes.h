// Whether the program that holds coins still runs, as /proc tells.
#pragma once

#include <optional>
#include <string_view>

#include "desktop/servers/platform/Account.h"

namespace desktop {

// A process as its line of /proc/PID/stat tells it: empty when it has ended, a process whose parent has not yet taken
// its status too; a start time of 0 when the line gives none.
[[nodiscard]] std::optional<Process> ReadStat(std::int64_t id, std::string_view stat);

// The process of that id as it runs now; empty when none does. Of an id that cannot be looked up, such as when /proc
// cannot be read, the start is 0.
[[nodiscard]] std::optional<Process> RunningProcess(std::int64_t id);
[[nodiscard]] Process ThisProcess();

// Whether the holder has ended: no process of its id runs, or one that started at another time. A start time that is
// not known on either side tells nothing, and the holder counts as running.
[[nodiscard]] bool HasEnded(const Process& holder, const std::optional<Process>& running);

}  // namespace desktop
