#include "sdk/analytics/ItemTables.h"

#include "sdk/OrbekCypto.h"
#include "sdk/OrbekFile.h"

namespace orbeksdk31 {
namespace {

json::Document Decipher(const std::string& cipher, const std::string& key) {
    return json::Parse(OrbekCypto::xxteaDecode(cipher, key)).value_or(json::Document());
}

}  // namespace

ItemTables::ItemTables(const std::string& key, const std::string& productSetting, const std::string& itemSetting) {
    // Products are lists of items, so they are not read without those.
    if (const std::string items = OrbekFile::readSetting(itemSetting); !items.empty()) {
        m_items = Decipher(items, key);
        m_products = Decipher(OrbekFile::readSetting(productSetting), key);
    }
}

int ItemTables::itemType(int itemCode) const {
    for (const json::Value& item : json::Elements(json::Member(m_items, "ItemList"))) {
        if (item.IsObject() && json::IntOr(item, "ItemCode", 0) == itemCode) {
            return json::IntOr(item, "ItemType", 0);
        }
    }
    return 0;
}

std::string ItemTables::itemList(const std::string& productId, const std::string& variant) const {
    const std::string withVariant = productId + "_" + variant;
    for (const std::string& name : {withVariant, productId}) {
        if (const json::Value* items = json::Find(json::Member(m_products, "ProductList"), name)) {
            return json::Write(*items);
        }
    }
    return {};
}

}  // namespace orbeksdk31
