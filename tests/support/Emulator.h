// What a test cannot do when the program runs under a user-mode emulator (the ARM build's tests run under qemu).
#pragma once

namespace test {

// Whether it runs so. Such an emulator rewrites what a process reads of its own /proc/self/stat, cannot run threads in
// a child forked from a process that has threads, and does not bound its guest's address space.
[[nodiscard]] bool IsEmulated();

// Why a test whose child process runs threads is skipped there.
inline constexpr char kNoThreadsInAForkedChild[] =
    "the emulator cannot run threads in a child forked from a process that has threads";

}  // namespace test
