#pragma once

#include <string>

namespace orbeksdk31 {

// What the table socket client needs of a transport.
class BaseSocket {
public:
    virtual ~BaseSocket() = default;

    // Writes the whole text. The result is below 1 when that failed.
    virtual int Send(const std::string& text) = 0;
    virtual void Close() = 0;
};

}  // namespace orbeksdk31
