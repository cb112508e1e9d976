/*
 * Supplies the Windows model's addresses and the rules by which its product list is filtered.
 * Hosts come from the test or live settings according to the environment, and the rules compare
 * product names with the configured currency name.
 */
#include "Tavrin/money/DepositModelWin32.h"

#include <algorithm>
#include <array>

#include "Kelmar/Sprintf.h"
#include "Kelmar/TextEncoding.h"
#include "Tavrin/core/FindComp.h"
#include "Tavrin/device/Environment.h"
#include "platform/engine/Settings.h"

namespace Tavrin {
namespace {

constexpr std::array kAcceptedAmounts{30, 150, 450, 900, 1500, 2000, 3000};

// A host has its scheme and a trailing slash; the site is percent-encoded, and has none.
std::string SiteSetting(const std::string& name) {
    const auto environment = GetComp<Environment>();
    // Without an Environment component the live settings apply. In a test environment, "webHost"
    // is read from "store.test.webHost".
    const bool isTestSite = environment && (environment->IsDelvelop() || environment->IsTesting());
    return morva::Settings::text((isTestSite ? "store.test." : "store.live.") + name);
}

std::string ToBig5(std::string_view text) {
    return Kelmar::ConvertString(text, Kelmar::TextEncodingType::Big5, Kelmar::TextEncodingType::Utf8);
}

}  // namespace

std::string DepositModelWin32::GetProductListUrl() const {
    return Kelmar::Sprintf(
        "%scommon/receive/Product/GetProducts.aspx?q_nGameServerGroupNo=10&q_nPlatformNo=0&q_nTransOptionNo=41"
        "&q_nVIPLevel=%d&q_strAppID=%s&q_strGroupID=QUORIN_GOLD&q_nMemberNo=%u",
        SiteSetting("webHost"), GetVipLevel(), GetPackageName(), GetAccountId());
}

std::string DepositModelWin32::GetProductItemUrl(const Brel2::ProductInfo& product, const std::string& extra) const {
    const std::string host = SiteSetting("memberHost");
    if (host.empty()) {
        return {};
    }
    // The value of "re" is itself an encoded address that runs to the end, so %2f, %3f, %3d and
    // %26 must stay escaped: a bare "&" would end it early. The tail is joined on outside the
    // format string, where its percent signs would be read as conversions. An amount of 150 is
    // written as "150.000000".
    return Kelmar::Sprintf("%scommon/al.aspx?lc=%s&re=%s", host, GetLoginCode(), SiteSetting("encodedSite") + extra) +
           "%2fGames%2fQuorin%2fInGame%2fBank%2fChoiceChannel.aspx%3fq_strAppID%3d" + GetPackageName() +
           "%26q_nGameServerGroupNo%3d10%26q_nTransOptionNo%3d41%26q_strCurrencyID%3dTWD%26q_strGroupId%3dQUORIN_GOLD" +
           "%26q_dAmount%3d" + Kelmar::Sprintf("%f", product.amount) + "%26q_nPoint%3d" + std::to_string(product.point);
}

ProductRules DepositModelWin32::GetProductRules() const {
    const std::string currencyName = ToBig5(morva::Settings::text("store.currencyName"));
    // The name rule captures the converted currency name by copy, so the rules stay usable after
    // this call has returned.
    return {
        .readsPrizeId = false,
        .acceptsShortName = [=](const std::string& name) { return ToBig5(name).find(currencyName) != name.npos; },
        .acceptsAmount = [](std::int32_t amount) { return std::ranges::count(kAcceptedAmounts, amount) != 0; },
    };
}

}  // namespace Tavrin
