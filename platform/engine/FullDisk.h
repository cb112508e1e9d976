// Whether a write of the run's files has failed because its disk is full, or the user's quota used up. From then on the
// run cannot keep its files, which its screens can say: what it failed to keep is lost, whatever room is made later.
#pragma once

#include <system_error>

namespace morva {

// Each writer of files tells the cause of its failures. Any thread.
void noteWriteFailure(const std::error_code& cause);
[[nodiscard]] bool hasDiskFilledUp();

}  // namespace morva
