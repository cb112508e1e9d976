#pragma once

#include <string>

#include "platform/json/Json.h"

namespace orbeksdk31 {

// The app's items and products, from two enciphered setting files. A file that is missing or damaged is an empty table.
class ItemTables {
public:
    ItemTables(const std::string& key, const std::string& productSetting, const std::string& itemSetting);

    // 0 for an unknown item.
    [[nodiscard]] int itemType(int itemCode) const;
    // The entry "<productId>_<variant>" or else "<productId>" as compact JSON; empty without either.
    [[nodiscard]] std::string itemList(const std::string& productId, const std::string& variant) const;

private:
    json::Document m_items;
    json::Document m_products;
};

}  // namespace orbeksdk31
