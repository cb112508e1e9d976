/*
 * Gives Lua scripts the text lookups and the locale settings of LocaleMgr. Scripts pass the values
 * for a text as one table, which ReadArguments turns into a list before the lookup.
 */
#include "Tavrin/core/FindComp.h"
#include "Tavrin/lobby/LocaleMgr.h"
#include "platform/lua/Binding.h"

namespace Tavrin {
namespace {

// From {count, first, second, ...}.
LocaleMgr::Arguments ReadArguments(const lua::Ref& table) {
    // The count comes first and the values start at index 2: {2, "a", "b"} gives "a" and "b". No
    // table means no arguments.
    LocaleMgr::Arguments arguments;
    const int count = table.IsNil() ? 0 : table[1].As<int>();
    for (int index = 0; index < count; ++index) {
        const lua::Ref value = table[index + 2];
        // One missing value discards the whole list, so {2, "a"} fills no place at all and no
        // value can land in the wrong one.
        if (value.IsNil()) {
            return {};
        }
        arguments.push_back(value.As<std::string>());
    }
    return arguments;
}

std::string GetLocaleStringFromLua(const LocaleMgr& locale, const std::string& key, const lua::Ref& arguments) {
    return locale.GetLocaleString(key, ReadArguments(arguments));
}

std::string GetLocaleStringFromLuaByKey(const LocaleMgr& locale, const std::string& key, const std::string& group,
                                        const lua::Ref& arguments) {
    return locale.GetLocalStringByKey(key, group, ReadArguments(arguments));
}

}  // namespace

void LocaleMgr::RegisterLua() {
    // The lambda stands in for the default argument, which a method pointer cannot carry, so
    // scripts can ask with the key alone.
    lua::Table("Tavrin")
        .Function("GetLocaleMgr", &FindComp<LocaleMgr>)
        .Class<LocaleMgr>("LocaleMgr")
        .Constructor<>()
        .Method("GetLocaleString",
                [](const LocaleMgr& locale, const std::string& key) { return locale.GetLocaleString(key); })
        .Method("GetLocaleStringFromLua", &GetLocaleStringFromLua)
        .Method("GetLocaleStringFromLuaSpliteAndString", &LocaleMgr::GetLocaleStringFromLuaSpliteAndString)
        .Method("GetLocaleStringFromLuaByKey", &GetLocaleStringFromLuaByKey)
        .Method("GetLocaleID", &LocaleMgr::GetLocaleID)
        .Method("RegisterLocalizationFiles", &LocaleMgr::RegisterLocalizationFiles)
        .Method("UnregisterLocalizationFiles", &LocaleMgr::UnregisterLocalizationFiles)
        .Method("ResetSettingStrings", &LocaleMgr::ResetSettingStrings)
        .Method("SetLocale", &LocaleMgr::SetLocale)
        .Method("getArea", &LocaleMgr::GetArea);
}

}  // namespace Tavrin
