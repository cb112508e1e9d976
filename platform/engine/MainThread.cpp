/*
 * Compares the caller's thread with the one that last claimed to be main; until a claim, the
 * stored id matches no running thread.
 */
#include "platform/engine/MainThread.h"

#include <atomic>
#include <thread>

#include "platform/engine/Scheduler.h"

namespace morva {
namespace {

std::atomic<std::thread::id> g_mainThread;

}  // namespace

void claimMainThread() {
    g_mainThread = std::this_thread::get_id();
}

void runOnMainThread(std::function<void()> task) {
    if (g_mainThread == std::this_thread::get_id()) {
        task();
    } else {
        performOnMainThread(std::move(task));
    }
}

}  // namespace morva
