#include "desktop/servers/ProductService.h"

#include "Kelmar/Sprintf.h"
#include "Tavrin/device/SettingXML.h"

namespace desktop {
namespace {

struct Pack {
    const char* name;
    int price;
    int coins;
};

constexpr Pack kPacks[] = {{"pouch", 30, 3'000}, {"chest", 150, 16'000}, {"hoard", 450, 50'000}};

std::string ProductList() {
    std::string products;
    for (const Pack& pack : kPacks) {
        products += Kelmar::Sprintf(
            "<Product><NAME>%s</NAME><ShortName>%d coins</ShortName><CurrencyID>TWD</CurrencyID>"
            "<Amount>%d</Amount><Point>%d</Point><PRIZE_ID>coins-%d</PRIZE_ID></Product>",
            pack.name, pack.coins, pack.price, pack.coins, pack.coins);
    }
    return "<Products><GroupID>coins</GroupID>" + products + "</Products>";
}

}  // namespace

void ServeProducts(HttpServer& server, SettingsFile& settings) {
    server.Answer(kProductListPath, {.body = ProductList(), .headers = {{"Content-Type", "text/xml"}}});
    server.Answer(kBankPagePath,
                  {.body = "The sample bank takes no money.", .headers = {{"Content-Type", "text/plain"}}});

    using Tavrin::SettingXML;
    settings.Supply(SettingXML::TAG_ANDROID_PRODUCT_LIST, server.Url(kProductListPath) + "?vip=%d&app=%s&member=%u");
    settings.Supply(SettingXML::TAG_ANDROID_BUY_PRODUCT, server.Url(kBankPagePath) + "?lc=%s&re=%s");
    settings.Supply(SettingXML::TAG_ANDROID_BUY_PRODUCT_REFER, "/pay?app=%s&currency=%s&amount=%.2f&point=%d&prize=%s");
}

}  // namespace desktop
