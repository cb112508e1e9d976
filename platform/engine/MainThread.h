// The main thread is the one that makes the frames. Before the first frame there is none.
#pragma once

#include <functional>

namespace morva {

// Called by the scheduler in every frame.
void claimMainThread();

// Runs the task at once on the main thread, and posts it there from any other.
void runOnMainThread(std::function<void()> task);

}  // namespace morva
