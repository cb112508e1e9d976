#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Brel2/Types/UserTypes.h"

namespace Tavrin {

// A login code is two decimal digits of account kind and 32 bytes in upper-case hexadecimal. Those bytes and a NUL
// become the account. Empty for a text that does not begin with such a code.
[[nodiscard]] std::optional<Brel2::ConnectParameters> ConvertToConnectParamFromFBLc(std::string_view code);

// Obtains this device's guest login code from the device component.
class GuestRequest {
public:
    void RequestUserLC() const;
    // False until the answer has come. The code is empty after a failure.
    bool GetUserLC(std::string& code) const;
};

}  // namespace Tavrin
