// Work that must not need much memory, run where it cannot have it.
#pragma once

#include <cstddef>
#include <functional>

namespace test {

// Whether a bound of the address space holds here: the sanitizers reserve more than it leaves, and an emulator does
// not bound its guest.
[[nodiscard]] bool CanBoundMemory();

// Runs the work in a child process whose address space may grow by no more than `room` bytes. Whether it answered true
// there; an allocation that fails ends it with false.
[[nodiscard]] bool HoldsWithin(std::size_t room, const std::function<bool()>& work);

}  // namespace test
