#include "Tavrin/money/ProductList.h"

#include <stdexcept>

#include <boost/lexical_cast/try_lexical_convert.hpp>
#include <tinyxml2.h>

#include "Brel2/Types/Amount.h"
#include "platform/engine/Log.h"

namespace Tavrin {
namespace {

using Element = tinyxml2::XMLElement;

std::string TextOf(const Element& element) {
    return element.GetText() ? element.GetText() : "";
}

std::int32_t NumberOf(const Element& element) {
    std::int32_t number = 0;
    if (!boost::conversion::try_lexical_convert(TextOf(element), number)) {
        throw std::runtime_error(std::string(element.Name()) + " is no whole number");
    }
    return number;
}

// A price or the coins that it buys, which a balance must be able to hold.
std::int32_t AmountOf(const Element& element) {
    const std::int32_t amount = NumberOf(element);
    if (const auto fault = Brel2::AmountFault(amount)) {
        throw std::runtime_error(std::string(element.Name()) + " " + *fault);
    }
    return amount;
}

void AddProduct(const Element& element, const ProductRules& rules, ProductListInfo& list) {
    Brel2::ProductInfo product{.prizeKind = list.prizeKind};
    bool isNameAccepted = true;
    bool isAmountAccepted = true;
    for (const Element* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string_view name = child->Name();
        if (name == "CurrencyID") {
            product.currencyId = TextOf(*child);
        } else if (name == "Amount") {
            const std::int32_t amount = AmountOf(*child);
            product.amount = static_cast<float>(amount);
            isAmountAccepted = rules.acceptsAmount(amount);
        } else if (name == "Point") {
            product.point = AmountOf(*child);
        } else if (name == "ShortName") {
            product.description = TextOf(*child);
            isNameAccepted = rules.acceptsShortName(product.description);
        } else if (name == "NAME") {
            product.productName = TextOf(*child);
        } else if (name == "PRIZE_ID" && rules.readsPrizeId) {
            product.prizeId = TextOf(*child);
        }
    }
    if (isNameAccepted && isAmountAccepted) {
        list.products.push_back(std::move(product));
    }
}

void ReadMember(const Element& element, const ProductRules& rules, ProductListInfo& list) {
    const std::string_view name = element.Name();
    if (name == "GameServerGroupNo") {
        list.GameServerGroupNo = NumberOf(element);
    } else if (name == "PlatformNo") {
        list.PlatformNo = NumberOf(element);
    } else if (name == "TransOptionNo") {
        list.TransOptionNo = NumberOf(element);
    } else if (name == "VIPLevel") {
        list.VIPLevel = NumberOf(element);
    } else if (name == "GroupID") {
        list.GroupID = TextOf(element);
    } else if (name == "AppID") {
        list.AppID = TextOf(element);
    } else if (name == "Product") {
        AddProduct(element, rules, list);
    }
}

const Element& ParseRoot(tinyxml2::XMLDocument& document, std::string_view xml) {
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        throw std::runtime_error(document.ErrorName());
    }
    if (!document.RootElement()) {
        throw std::runtime_error("it has no element");
    }
    return *document.RootElement();
}

}  // namespace

std::optional<ProductListInfo> ReadProductList(Brel2::PrizeKind kind, std::string_view xml, const ProductRules& rules) {
    try {
        tinyxml2::XMLDocument document;
        const Element& root = ParseRoot(document, xml);
        ProductListInfo list{.prizeKind = kind};
        for (const Element* child = root.FirstChildElement(); child; child = child->NextSiblingElement()) {
            ReadMember(*child, rules, list);
        }
        return list;
    } catch (const std::runtime_error& error) {
        morva::log("cannot read the product list: %s", error.what());
        return std::nullopt;
    }
}

}  // namespace Tavrin
