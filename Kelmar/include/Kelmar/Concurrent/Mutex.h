#pragma once

#include <mutex>

namespace Kelmar {

using Mutex = std::recursive_timed_mutex;

}  // namespace Kelmar
