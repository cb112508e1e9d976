/*
 * Tests whether work fits into a given amount of memory by forking, lowering the child's address
 * space limit and passing the outcome back as its exit status. The parent keeps its own limit.
 */
#include "tests/support/BoundedMemory.h"

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/Emulator.h"

namespace test {
namespace {

constexpr std::size_t kBytesPerKilobyte = 1024;

// Of this process, from /proc/self/status.
std::size_t AddressSpaceBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        if (word == "VmSize:") {
            std::size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * kBytesPerKilobyte;
        }
    }
    return 0;
}

}  // namespace

// Clang names the sanitizers through __has_feature, GCC through macros of its own.
bool CanBoundMemory() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || __has_feature(address_sanitizer) || \
    __has_feature(thread_sanitizer)
    return false;
#else
    return !IsEmulated();
#endif
}

// The size is measured in the child, so `room` is what may come on top of what the fork already
// maps. If the limit cannot be set, the work is not run and the answer is false.
bool HoldsWithin(std::size_t room, const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{AddressSpaceBytes() + room, AddressSpaceBytes() + room};
        bool held = false;
        try {
            held = ::setrlimit(RLIMIT_AS, &limit) == 0 && work();
        } catch (const std::bad_alloc&) {
            held = false;
        }
        ::_exit(held ? EXIT_SUCCESS : EXIT_FAILURE);
    }
    // A failed fork or a child ended by a signal also counts as false.
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == EXIT_SUCCESS;
}

}  // namespace test
