#pragma once

#include <cstddef>
#include <functional>

namespace test {

// Runs the work in a child process, which is to end by KillThisProcess. Whether it died of that kill. It forks once
// the process's other threads sleep.
[[nodiscard]] bool DiesOfKill(const std::function<void()>& work);
// As a crash ends a process: at once, with nothing unwound.
[[noreturn]] void KillThisProcess();
// From a thread of the parent's (a stand-in server's, say), at a step of its own: kills the child that DiesOfKill runs
// its work in, and returns once that has died.
void KillChild();
// Kills the process just before the file of that number moves into place in an extraction.
void KillBeforeMove(std::size_t step);
// Runs the work in a child process, which is killed with what it forks once WaitUntil gives up on it, as one that waits
// for ever would be. Whether it ended by itself, with the work answering true.
[[nodiscard]] bool EndsAnswering(const std::function<bool()>& work);

}  // namespace test
