#pragma once

#include "platform/json/Json.h"

namespace json {

// A deep copy with an allocator of its own.
[[nodiscard]] inline Document Copy(const Value& value) {
    Document copy;
    copy.CopyFrom(value, copy.GetAllocator());
    return copy;
}

}  // namespace json
