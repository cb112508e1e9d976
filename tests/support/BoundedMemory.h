// Work that must not need much memory, run where it cannot have it.
#pragma once

#include <cstddef>
#include <functional>

namespace test {

// Whether the sanitizers' own reservations leave room for a bound of the address space.
[[nodiscard]] bool CanBoundMemory();

// Runs the work in a child process whose address space may grow by no more than `room` bytes. Whether it answered true
// there; an allocation that fails ends it with false.
[[nodiscard]] bool HoldsWithin(std::size_t room, const std::function<bool()>& work);

}  // namespace test
