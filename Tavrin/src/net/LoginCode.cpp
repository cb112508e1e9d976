#include "Tavrin/net/LoginCode.h"

#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/DeviceUtility.h"
#include "Tavrin/device/FileManager.h"
#include "Tavrin/src/net/Decimal.h"

namespace Tavrin {
namespace {

constexpr std::size_t kKindDigits = 2;
constexpr std::size_t kAccountDigits = 64;

}  // namespace

std::optional<Brel2::ConnectParameters> ConvertToConnectParamFromFBLc(std::string_view code) {
    if (code.size() < kKindDigits + kAccountDigits) {
        return std::nullopt;
    }
    const auto kind = ParseDecimal<std::uint32_t>(code.substr(0, kKindDigits));
    const std::string_view digits = code.substr(kKindDigits, kAccountDigits);
    if (!kind || digits.find_first_not_of("0123456789ABCDEF") != std::string_view::npos) {
        return std::nullopt;
    }

    Brel2::ConnectParameters parameters;
    parameters.accountKind = *kind;
    for (std::size_t at = 0; at < digits.size(); at += 2) {
        parameters.account += static_cast<char>(CharHexToInt(digits[at]) << 4 | CharHexToInt(digits[at + 1]));
    }
    parameters.account += '\0';
    return parameters;
}

void GuestRequest::RequestUserLC() const {
    if (const auto device = GetComp<DeviceUtility>()) {
        device->RequestUserLC();
    }
}

bool GuestRequest::GetUserLC(std::string& code) const {
    const auto device = GetComp<DeviceUtility>();
    return device && device->GetUserLC(code);
}

}  // namespace Tavrin
