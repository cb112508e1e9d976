/*
 * Fills the Android address templates from the settings, one for the product list and one for a
 * product's bank page. The bank page address carries a second address to return to, which is
 * encoded first so that its own separators do not split the outer one.
 */
#include "Tavrin/money/DepositModelAndroid.h"

#include "Tavrin/src/net/WebRequest.h"
#include "platform/crypto/Digest.h"
#include "platform/engine/net/Url.h"

namespace Tavrin {
namespace {

// The bank's dialect: a blank is "+", and the hexadecimal digits are lower-case.
std::string EncodeReturnAddress(std::string_view address) {
    std::string encoded;
    for (const char& character : address) {
        // Bytes are taken singly, so a multi-byte UTF-8 character becomes several escapes. For
        // example, "a b&c" gives "a+b%26c".
        const std::string_view byte(&character, 1);
        if (character == ' ') {
            encoded += '+';
        } else if (morva::percentEncode(byte) == byte) {
            encoded += byte;
        } else {
            encoded += '%' + morva::toHex(byte);
        }
    }
    return encoded;
}

}  // namespace

std::string DepositModelAndroid::GetProductListUrl() const {
    return FormatSetting(SettingXML::TAG_ANDROID_PRODUCT_LIST, GetVipLevel(), GetPackageName(), GetAccountId());
}

std::string DepositModelAndroid::GetProductItemUrl(const Brel2::ProductInfo& product, const std::string& extra) const {
    const std::string returnAddress = FormatSetting(SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER, GetPackageName(),
                                                    product.currencyId, product.amount, product.point, product.prizeId);
    // Passing the emptiness on makes OpenUrlByJava report a failure instead of opening a page with
    // no way back.
    if (returnAddress.empty()) {
        return {};
    }
    return FormatSetting(SettingXML::TAG_ANDROID_BUY_PRODUCT, GetLoginCode(),
                         EncodeReturnAddress(returnAddress) + extra);
}

}  // namespace Tavrin
