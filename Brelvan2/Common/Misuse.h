#pragma once

#include <source_location>
#include <string_view>

#include "Kelmar/Exception.h"
#include "Kelmar/Trace.h"

namespace Brel2 {

// How the library answers a wrong call: the trace tells what was wrong, the exception only its kind.
[[noreturn]] inline void ThrowMisuse(const char* function, std::string_view fault, const char* kind,
                                     Kelmar::Trace::Details details = {},
                                     std::source_location where = std::source_location::current()) {
    Kelmar::Trace::Fail(function, fault, details);
    throw Kelmar::Exception(function, kind, where);
}

}  // namespace Brel2
